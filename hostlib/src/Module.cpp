/*
 * Loads a plugin's shared library through the per-OS loader and keeps its handle with its plugMain
 * entry point, which it resolves at open. Open and move assignment close any library already held
 * before taking another, and Close clears both fields.
 */
#include "vantorel/host/Module.h"

#include "ModuleLoader.h"

namespace vantorel::host {

Module& Module::operator=(Module&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    entry_ = other.entry_;
    other.handle_ = nullptr;
    other.entry_ = EntryPoint();
  }
  return *this;
}

bool Module::Open(const std::string& path, std::string* error) {
  // Even a failing Open leaves the module closed.
  Close();
  void* handle = loader::Open(path, error);
  if (handle == nullptr) return false;
  void* symbol = loader::Symbol(handle, "plugMain");
  if (symbol == nullptr) {
    // A library without the entry point is unloaded again, so no handle is kept.
    loader::Close(handle);
    *error = path + ": has no plugMain entry point";
    return false;
  }
  handle_ = handle;
  // POSIX and Windows both let object and function addresses convert.
  entry_ = EntryPoint(reinterpret_cast<FFPlugMainFunc>(symbol));
  return true;
}

bool Module::Close() {
  void* handle = handle_;
  // The fields are cleared before unloading, so the module is empty even when the OS refuses.
  handle_ = nullptr;
  entry_ = EntryPoint();
  // True when nothing was open.
  return handle == nullptr || loader::Close(handle);
}

}  // namespace vantorel::host
