#include "platform/Platform.h"

namespace platform {

// Thread names on Windows need its 10th edition's SetThreadDescription; nothing reads them there.
void NameThisThread(const char*) {}

}  // namespace platform
