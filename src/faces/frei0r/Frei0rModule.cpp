// The frei0r entry points of a module whose plugin is PluginDeclaration(): thin calls onto the
// instance, each behind one guard, since no exception may cross into a C host.
// The header declares C functions without saying so.
extern "C" {
#include <frei0r.h>
}

#include <atomic>
#include <cstdio>
#include <new>
#include <string>

#include "core/EffectDeclaration.h"
#include "faces/frei0r/Frei0rInstance.h"
#include "platform/CallerModule.h"

#define VANTOREL_FREI0R_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// An instance and how its host counts time.
struct Instance {
  Instance(unsigned width, unsigned height) : effect(PluginDeclaration(), width, height) {}
  Frei0rInstance effect;
  double secondsPerUnit = 1.0;
};

// frei0r says seconds, but ffmpeg's filters pass milliseconds.
bool CalledFromFfmpegFilters(const void* returnAddress) {
  const std::string file = platform::ModuleFileOf(returnAddress);
  const size_t slash = file.rfind('/');
  return file.compare(slash == std::string::npos ? 0 : slash + 1, 11, "libavfilter") == 0;
}

// A frei0r module has no other channel: one line, once per process.
void SayOnce(const std::string& why) {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  std::fprintf(stderr, "%s (frei0r): cannot draw: %s\n", PluginDeclaration().moduleName,
               why.c_str());
}

int PluginType(const EffectDeclaration& declared) {
  if (declared.kind == EffectKind::Source) return F0R_PLUGIN_TYPE_SOURCE;
  return declared.maximumInputs >= 2 ? F0R_PLUGIN_TYPE_MIXER2 : F0R_PLUGIN_TYPE_FILTER;
}

void Draw(f0r_instance_t instance, double time, const uint32_t* input0, const uint32_t* input1,
          uint32_t* out) {
  auto* made = static_cast<Instance*>(instance);
  if (made == nullptr) return;
  std::string why;
  if (!made->effect.Update(time * made->secondsPerUnit, input0, input1, out, &why)) SayOnce(why);
}

}  // namespace

VANTOREL_FREI0R_EXPORT int f0r_init() {
  return 1;
}

VANTOREL_FREI0R_EXPORT void f0r_deinit() {}

VANTOREL_FREI0R_EXPORT void f0r_get_plugin_info(f0r_plugin_info_t* info) {
  if (info == nullptr) return;
  const EffectDeclaration& declared = PluginDeclaration();
  info->name = declared.moduleName;
  info->author = declared.about;
  info->plugin_type = PluginType(declared);
  info->color_model = F0R_COLOR_MODEL_RGBA8888;
  info->frei0r_version = FREI0R_MAJOR_VERSION;
  info->major_version = static_cast<int>(declared.versionMajor);
  info->minor_version = static_cast<int>(declared.versionMinor);
  info->num_params = static_cast<int>(declared.ParameterCount());
  info->explanation = declared.description;
}

VANTOREL_FREI0R_EXPORT void f0r_get_param_info(f0r_param_info_t* info, int index) {
  const EffectDeclaration& declared = PluginDeclaration();
  if (info == nullptr || index < 0 || static_cast<uint32_t>(index) >= declared.ParameterCount()) {
    return;
  }
  const ParameterDeclaration p = declared.Parameter(static_cast<uint32_t>(index));
  info->name = p.name;
  info->type = p.kind == ParameterKind::Switch ? F0R_PARAM_BOOL : F0R_PARAM_DOUBLE;
  info->explanation = p.explanation;
}

VANTOREL_FREI0R_EXPORT f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
  try {
    const bool ffmpeg = CalledFromFfmpegFilters(__builtin_return_address(0));
    auto* made = new (std::nothrow) Instance(width, height);
    if (made == nullptr || !ffmpeg) return made;
    // ffmpeg stops on a null instance, with its own message after ours: it can be told now.
    // Other hosts crash on null, and draw transparent frames instead.
    made->secondsPerUnit = 0.001;
    std::string why;
    if (made->effect.MakeContext(&why)) return made;
    SayOnce(why);
    delete made;
    return nullptr;
  } catch (...) {
    return nullptr;
  }
}

VANTOREL_FREI0R_EXPORT void f0r_destruct(f0r_instance_t instance) {
  try {
    delete static_cast<Instance*>(instance);
  } catch (...) {
  }
}

VANTOREL_FREI0R_EXPORT void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param,
                                                int index) {
  auto* made = static_cast<Instance*>(instance);
  if (made == nullptr || param == nullptr) return;
  try {
    // Doubles and switches alike arrive as a double.
    made->effect.SetParameter(index, *static_cast<const double*>(param));
  } catch (...) {
  }
}

VANTOREL_FREI0R_EXPORT void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param,
                                                int index) {
  auto* made = static_cast<Instance*>(instance);
  if (made == nullptr || param == nullptr) return;
  try {
    *static_cast<double*>(param) = made->effect.GetParameter(index);
  } catch (...) {
  }
}

VANTOREL_FREI0R_EXPORT void f0r_update(f0r_instance_t instance, double time,
                                       const uint32_t* inframe, uint32_t* outframe) {
  try {
    Draw(instance, time, inframe, nullptr, outframe);
  } catch (...) {
  }
}

VANTOREL_FREI0R_EXPORT void f0r_update2(f0r_instance_t instance, double time,
                                        const uint32_t* inframe1, const uint32_t* inframe2,
                                        const uint32_t* /*inframe3*/, uint32_t* outframe) {
  try {
    Draw(instance, time, inframe1, inframe2, outframe);
  } catch (...) {
  }
}
