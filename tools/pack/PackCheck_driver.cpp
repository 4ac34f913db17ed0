// The check on this machine's OpenGL driver, as vantorel-check-shader makes it: a headless Mesa
// context on Linux, a hidden window's WGL context on Windows.
#include <memory>

#include "CheckContext.h"
#include "PackCheck.h"
#include "ShaderCheck.h"

int CheckProgram(const std::string& shader, const PluginDescription& description,
                 std::string* why) {
  // Made first, so that a machine without one is told in one line what to do.
  std::string noContext;
  const std::unique_ptr<CheckContext> context = MakeCheckContext(&noContext);
  if (!context) {
    *why = noContext + ": give --no-check to pack it unchecked";
    return 2;
  }
  CheckOptions options;
  options.shader = shader;
  options.tool = "vantorel-pack";
  options.context = context.get();
  for (const DescribedParameter& p : description.parameters)
    (p.isSwitch ? options.switchUniforms : options.floatUniforms).push_back(p.uniform);
  const CheckStatus status = RunShaderCheck(options);
  if (status == kCheckNotRun) *why = "the check could not run (its message is above)";
  return status;
}
