// A frei0r module loaded as a host loads it, for driving its entry points by hand.
#pragma once

extern "C" {
#include <frei0r.h>
}

#include <string>

class Frei0rModule {
 public:
  // Loads path and finds every entry point; Error() says what failed.
  explicit Frei0rModule(const std::string& path);
  ~Frei0rModule();  // unloads
  Frei0rModule(const Frei0rModule&) = delete;
  Frei0rModule& operator=(const Frei0rModule&) = delete;

  bool Loaded() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  // Unloads now; false when the system still maps the file afterwards.
  bool Unload();

  int (*init)() = nullptr;
  void (*deinit)() = nullptr;
  void (*getPluginInfo)(f0r_plugin_info_t*) = nullptr;
  void (*getParamInfo)(f0r_param_info_t*, int) = nullptr;
  f0r_instance_t (*construct)(unsigned, unsigned) = nullptr;
  void (*destruct)(f0r_instance_t) = nullptr;
  void (*setParamValue)(f0r_instance_t, f0r_param_t, int) = nullptr;
  void (*getParamValue)(f0r_instance_t, f0r_param_t, int) = nullptr;
  void (*update)(f0r_instance_t, double, const uint32_t*, uint32_t*) = nullptr;
  void (*update2)(f0r_instance_t, double, const uint32_t*, const uint32_t*, const uint32_t*,
                  uint32_t*) = nullptr;

 private:
  std::string path_;
  void* handle_ = nullptr;
  std::string error_;
};

// Threads of this process now, from /proc.
int ThreadCount();
// Threads of the process with this name: the plugin's own, told from the driver's, whose pools
// grow as they see fit.
int ThreadCount(const std::string& name);
// The same once it is `wanted`, or after 5 s: a joined thread can stay listed for a moment, as
// the kernel wakes the joiner before it lets the thread go. Answers the last count.
int SettledThreadCount(const std::string& name, int wanted);
// Whether the process maps a file of this path.
bool IsMapped(const std::string& path);
