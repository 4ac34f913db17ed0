#include "PackCheck.h"
#include "ShaderCheck.h"

int CheckProgram(const std::string& shader, const PluginDescription& description,
                 std::string* why) {
  CheckOptions options;
  options.shader = shader;
  for (const DescribedParameter& p : description.parameters)
    (p.isSwitch ? options.switchUniforms : options.floatUniforms).push_back(p.uniform);
  const CheckStatus status = RunShaderCheck(options);
  if (status == kCheckNotRun) *why = "the check could not run (its message is above)";
  return status;
}
