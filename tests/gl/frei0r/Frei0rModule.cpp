/*
 * Loads a frei0r library with dlopen and fills the public function pointers from its ten f0r_
 * symbols, keeping the first failure in error_ for Loaded() and Error(). Unload closes the handle,
 * then looks for the path in /proc/self/maps; that is how a test learns whether the library really
 * left the process. The free functions read /proc/self on every call, so each answer is a
 * snapshot. SettledThreadCount polls ThreadCount(name) once a millisecond until the wanted count
 * appears or 5000 polls pass.
 */
#include "Frei0rModule.h"

#include <dirent.h>
#include <dlfcn.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// Looks up one symbol and casts it to the pointer's type. Only the first missing name is recorded,
// so a later miss cannot hide the earliest one.
template <typename Function>
void Find(void* handle, const char* name, Function* function, std::string* error) {
  *function = reinterpret_cast<Function>(dlsym(handle, name));
  if (*function == nullptr && error->empty()) *error = std::string("no ") + name;
}

}  // namespace

Frei0rModule::Frei0rModule(const std::string& path) : path_(path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error_ = "dlopen " + path + ": " + (why != nullptr ? why : "?");
    return;
  }
  Find(handle_, "f0r_init", &init, &error_);
  Find(handle_, "f0r_deinit", &deinit, &error_);
  Find(handle_, "f0r_get_plugin_info", &getPluginInfo, &error_);
  Find(handle_, "f0r_get_param_info", &getParamInfo, &error_);
  Find(handle_, "f0r_construct", &construct, &error_);
  Find(handle_, "f0r_destruct", &destruct, &error_);
  Find(handle_, "f0r_set_param_value", &setParamValue, &error_);
  Find(handle_, "f0r_get_param_value", &getParamValue, &error_);
  Find(handle_, "f0r_update", &update, &error_);
  Find(handle_, "f0r_update2", &update2, &error_);
}

Frei0rModule::~Frei0rModule() {
  Unload();
}

bool Frei0rModule::Unload() {
  // Clearing handle_ means a second call, like the destructor's after an explicit Unload, closes
  // nothing again.
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  return !IsMapped(path_);
}

int ThreadCount() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) {
      if (entry->d_name[0] != '.') ++count;
    }
    closedir(tasks);
  }
  return count;
}

int ThreadCount(const std::string& name) {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
      std::string threadName;
      if (std::getline(comm, threadName) && threadName == name) ++count;
    }
    closedir(tasks);
  }
  return count;
}

int SettledThreadCount(const std::string& name, int wanted) {
  int count = ThreadCount(name);
  for (int wait = 0; count != wanted && wait < 5000; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    count = ThreadCount(name);
  }
  return count;
}

bool IsMapped(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.size() >= path.size() &&
        line.compare(line.size() - path.size(), path.size(), path) == 0)
      return true;
  }
  return false;
}
