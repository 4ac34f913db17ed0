#include <pthread.h>

#include "platform/Platform.h"

namespace platform {

void NameThisThread(const char* name) {
  // Linux keeps 15 characters; a longer name would be refused whole.
  char shortName[16] = {};
  for (int i = 0; i < 15 && name[i] != '\0'; ++i) shortName[i] = name[i];
  pthread_setname_np(pthread_self(), shortName);
}

}  // namespace platform
