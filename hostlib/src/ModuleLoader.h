// The OS's shared-library calls, one file per OS.
#pragma once

#include <string>

namespace vantorel::host::loader {

void* Open(const std::string& path, std::string* error);
void* Symbol(void* handle, const char* name);
// False when the OS refused to unload.
bool Close(void* handle);

}  // namespace vantorel::host::loader
