// The frei0r entry points of a module whose plugin is PluginDeclaration(): thin calls onto the
// instance, each behind one guard, since no exception may cross into a C host.
// The header declares C functions without saying so.
extern "C" {
#include <frei0r.h>
}

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/EffectDeclaration.h"
#include "faces/frei0r/Frei0rInstance.h"
#include "platform/CallerModule.h"

#define VANTOREL_FREI0R_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// What a module that declares no plugin (a template not yet packed, or a damaged one) shows its
// host: a source of no parameters that draws nothing.
class NoPlugin : public EffectDeclaration {
 public:
  NoPlugin() {
    name = "unpacked";
    moduleName = "unpacked";
    description = "A Vantorel template that carries no plugin: pack one with vantorel-pack";
  }
  uint32_t ParameterCount() const override { return 0; }
  ParameterDeclaration Parameter(uint32_t) const override {
    return {"", ParameterKind::Standard, 0.0f, ""};
  }
  EffectState* NewState() const override { return nullptr; }
};

const EffectDeclaration& Declared() {
  static const NoPlugin none;
  const EffectDeclaration* declared = PluginDeclaration();
  return declared != nullptr ? *declared : none;
}

// An instance and how its host counts time; no effect when the module declares no plugin.
struct Instance {
  Instance(unsigned width, unsigned height) : pixels(static_cast<size_t>(width) * height) {
    if (const EffectDeclaration* declared = PluginDeclaration())
      effect = std::make_unique<Frei0rInstance>(*declared, width, height);
  }
  std::unique_ptr<Frei0rInstance> effect;
  size_t pixels;
  double secondsPerUnit = 1.0;
};

// Why nothing is drawn when the module declares no plugin: a bare template or a damaged one.
std::string NoPluginReason() {
  std::string why;
  PluginDeclaration(&why);
  return "this frei0r module draws nothing: " + why;
}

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
  std::fprintf(stderr, "%s (frei0r): cannot draw: %s\n", Declared().moduleName, why.c_str());
}

// One frei0r parameter: a declared parameter, or the sliders of a colour or a point, which frei0r
// hosts show as one control (a colour's alpha stays a slider of its own).
struct Frei0rParameter {
  int type;
  uint32_t first;  // the declared parameter it starts at
  std::string name;
  const char* explanation;
};

std::string WithoutSuffix(const char* name) {
  const std::string text = name;
  return text.size() > 2 ? text.substr(0, text.size() - 2) : text;
}

const std::vector<Frei0rParameter>& Frei0rParameters() {
  static const std::vector<Frei0rParameter> parameters = [] {
    std::vector<Frei0rParameter> made;
    const EffectDeclaration& declared = Declared();
    const uint32_t count = declared.ParameterCount();
    const auto groupAt = [&](uint32_t index) {
      return index < count ? declared.Parameter(index).group : ParameterGroup::None;
    };
    for (uint32_t i = 0; i < count;) {
      const ParameterDeclaration p = declared.Parameter(i);
      if (p.group == ParameterGroup::ColorRed && groupAt(i + 1) == ParameterGroup::ColorGreen &&
          groupAt(i + 2) == ParameterGroup::ColorBlue) {
        made.push_back({F0R_PARAM_COLOR, i, WithoutSuffix(p.name), p.explanation});
        i += 3;
      } else if (p.group == ParameterGroup::PointX && groupAt(i + 1) == ParameterGroup::PointY) {
        made.push_back({F0R_PARAM_POSITION, i, WithoutSuffix(p.name), p.explanation});
        i += 2;
      } else {
        made.push_back({p.kind == ParameterKind::Switch ? F0R_PARAM_BOOL : F0R_PARAM_DOUBLE, i,
                        p.name, p.explanation});
        i += 1;
      }
    }
    return made;
  }();
  return parameters;
}

const Frei0rParameter* Frei0rParameterAt(int index) {
  const std::vector<Frei0rParameter>& parameters = Frei0rParameters();
  if (index < 0 || static_cast<size_t>(index) >= parameters.size()) return nullptr;
  return &parameters[static_cast<size_t>(index)];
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
  if (!made->effect) {
    if (out != nullptr) std::fill(out, out + made->pixels, 0u);
    SayOnce(NoPluginReason());
    return;
  }
  if (!made->effect->Update(time * made->secondsPerUnit, input0, input1, out, &why)) SayOnce(why);
}

}  // namespace

VANTOREL_FREI0R_EXPORT int f0r_init() {
  return PluginDeclaration() != nullptr ? 1 : 0;
}

VANTOREL_FREI0R_EXPORT void f0r_deinit() {}

VANTOREL_FREI0R_EXPORT void f0r_get_plugin_info(f0r_plugin_info_t* info) {
  if (info == nullptr) return;
  const EffectDeclaration& declared = Declared();
  info->name = declared.moduleName;
  info->author = declared.about;
  info->plugin_type = PluginType(declared);
  info->color_model = F0R_COLOR_MODEL_RGBA8888;
  info->frei0r_version = FREI0R_MAJOR_VERSION;
  info->major_version = static_cast<int>(declared.versionMajor);
  info->minor_version = static_cast<int>(declared.versionMinor);
  try {
    info->num_params = static_cast<int>(Frei0rParameters().size());
  } catch (...) {
    info->num_params = 0;
  }
  info->explanation = declared.description;
}

VANTOREL_FREI0R_EXPORT void f0r_get_param_info(f0r_param_info_t* info, int index) {
  try {
    const Frei0rParameter* p = Frei0rParameterAt(index);
    if (info == nullptr || p == nullptr) return;
    info->name = p->name.c_str();
    info->type = p->type;
    info->explanation = p->explanation;
  } catch (...) {
  }
}

VANTOREL_FREI0R_EXPORT f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
  try {
    const bool ffmpeg = CalledFromFfmpegFilters(__builtin_return_address(0));
    std::unique_ptr<Instance> made(new (std::nothrow) Instance(width, height));
    if (made == nullptr || !ffmpeg) return made.release();
    // ffmpeg stops on a null instance, with its own message after ours: it can be told now.
    // Other hosts crash on null, and draw transparent frames instead.
    made->secondsPerUnit = 0.001;
    std::string why = NoPluginReason();
    if (made->effect && made->effect->MakeContext(&why)) return made.release();
    SayOnce(why);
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
  if (made == nullptr || !made->effect || param == nullptr) return;
  try {
    const Frei0rParameter* p = Frei0rParameterAt(index);
    if (p == nullptr) return;
    if (p->type == F0R_PARAM_COLOR) {
      const auto* colour = static_cast<const f0r_param_color_t*>(param);
      const float channels[3] = {colour->r, colour->g, colour->b};
      for (int c = 0; c < 3; ++c)
        made->effect->SetParameter(static_cast<int>(p->first) + c, channels[c]);
    } else if (p->type == F0R_PARAM_POSITION) {
      const auto* position = static_cast<const f0r_param_position_t*>(param);
      made->effect->SetParameter(static_cast<int>(p->first), position->x);
      made->effect->SetParameter(static_cast<int>(p->first) + 1, position->y);
    } else {
      // Doubles and switches alike arrive as a double.
      made->effect->SetParameter(static_cast<int>(p->first), *static_cast<const double*>(param));
    }
  } catch (...) {
  }
}

VANTOREL_FREI0R_EXPORT void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param,
                                                int index) {
  auto* made = static_cast<Instance*>(instance);
  if (made == nullptr || param == nullptr) return;
  try {
    const Frei0rParameter* p = Frei0rParameterAt(index);
    if (p == nullptr || !made->effect) {
      // An index the plugin never declared reads as a double 0, as any other number would.
      *static_cast<double*>(param) = 0.0;
      return;
    }
    const int first = static_cast<int>(p->first);
    if (p->type == F0R_PARAM_COLOR) {
      auto* colour = static_cast<f0r_param_color_t*>(param);
      colour->r = static_cast<float>(made->effect->GetParameter(first));
      colour->g = static_cast<float>(made->effect->GetParameter(first + 1));
      colour->b = static_cast<float>(made->effect->GetParameter(first + 2));
    } else if (p->type == F0R_PARAM_POSITION) {
      auto* position = static_cast<f0r_param_position_t*>(param);
      position->x = made->effect->GetParameter(first);
      position->y = made->effect->GetParameter(first + 1);
    } else {
      *static_cast<double*>(param) = made->effect->GetParameter(first);
    }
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
