// A Windows host's view of the plugin: the DLL loaded from a path and its one entry point.
#pragma once

#include <windows.h>

#include <string>

#include "abi/FreeFrame.h"
#include "vantorel/host/Module.h"

class PluginLoader {
 public:
  PluginLoader() = default;
  PluginLoader(const PluginLoader&) = delete;
  PluginLoader& operator=(const PluginLoader&) = delete;

  // Loads the DLL and finds plugMain; on failure says why in *error.
  bool Load(const std::string& path, std::string* error);
  // Unloads it (its static teardown runs); false when FreeLibrary refused.
  bool Unload();

  HMODULE Module() const { return static_cast<HMODULE>(module_.handle()); }
  bool Loaded() const { return static_cast<bool>(module_.entry()); }
  const vantorel::host::EntryPoint& Entry() const { return module_.entry(); }
  FFResult Call(uint32_t code, FFMixed input, FFInstanceID instance) const {
    return module_.entry().function()(code, input, instance);
  }
  // Calls plugMain once and tells whether the stack pointer is where it was before the call,
  // which holds only when caller and callee agree on who removes the arguments.
  bool CallKeepsStackPointer(uint32_t code, FFMixed input, FFInstanceID instance) const;

  // The plugin folder beside the running program: <program folder>\plugins\Vantorel.dll.
  static std::string DefaultPath();

 private:
  vantorel::host::Module module_;
};
