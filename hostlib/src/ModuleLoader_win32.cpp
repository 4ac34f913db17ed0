/*
 * Loads libraries through the Win32 module calls, taking the path as an ANSI string.
 */
#include <windows.h>

#include <string>

#include "ModuleLoader.h"

namespace vantorel::host::loader {

void* Open(const std::string& path, std::string* error) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    *error = "LoadLibrary(" + path + ") failed, error " + std::to_string(GetLastError());
  }
  return reinterpret_cast<void*>(module);
}

void* Symbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

bool Close(void* handle) {
  // FreeLibrary returns nonzero on success.
  return FreeLibrary(static_cast<HMODULE>(handle)) != 0;
}

}  // namespace vantorel::host::loader
