// A plugin module loaded at run time: the OS's shared-library handle and its plugMain.
#pragma once

#include <string>

#include "vantorel/host/EntryPoint.h"

namespace vantorel::host {

class Module {
 public:
  Module() = default;
  ~Module() { Close(); }
  Module(Module&& other) noexcept { *this = std::move(other); }
  Module& operator=(Module&& other) noexcept;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Loads the file and finds plugMain; on failure answers false with the reason in *error.
  bool Open(const std::string& path, std::string* error);
  // Unloads the module (its static teardown runs); false when the OS refused.
  bool Close();

  const EntryPoint& entry() const { return entry_; }
  // The OS handle (dlopen's or LoadLibrary's), for tools that inspect the module.
  void* handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
  EntryPoint entry_;
};

}  // namespace vantorel::host
