// The gain example the way the CMake kit has built plugins: its declaration compiled into a
// module that links Vantorel::kit, the program text embedded by the build. bench_packed_frame
// draws it beside the same example packed into a template.
#include "kit/ShaderPlugin.h"

extern const unsigned char benchGainShaderText[];

namespace {

const NamedUniform kUniforms[] = {{"gain", false}, {"invert", true}, {nullptr, false}};

const ShaderParameter kParameters[] = {
    {"Gain", 0.5f, 0.0f, 2.0f}, {"Invert", 0.0f, 0.0f, 1.0f}, {nullptr, 0.0f, 0.0f, 0.0f}};

const ShaderPluginDeclaration kDeclaration{reinterpret_cast<const char*>(benchGainShaderText),
                                           kUniforms,
                                           kParameters,
                                           2,
                                           nullptr,
                                           0.5f,
                                           1,
                                           1,
                                           EffectKind::Effect,
                                           "VKgn",
                                           "Vantorel Gain",
                                           1,
                                           0,
                                           "Brightens, darkens or inverts its input",
                                           "Vantorel shader kit example, MIT License",
                                           "vantorelgain"};

}  // namespace

const EffectDeclaration* PluginDeclaration(std::string*) {
  static const ShaderEffect declaration(kDeclaration);
  return &declaration;
}
