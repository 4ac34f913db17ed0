/*
 * Loads libraries with dlopen, resolving every symbol at load time and keeping them out of the
 * global namespace.
 */
#include <dlfcn.h>

#include "ModuleLoader.h"

namespace vantorel::host::loader {

void* Open(const std::string& path, std::string* error) {
  // Clears any earlier message, so the dlerror below reports this dlopen.
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = why != nullptr ? why : path + ": cannot be loaded";
  }
  return handle;
}

void* Symbol(void* handle, const char* name) {
  return dlsym(handle, name);
}

bool Close(void* handle) {
  return dlclose(handle) == 0;
}

}  // namespace vantorel::host::loader
