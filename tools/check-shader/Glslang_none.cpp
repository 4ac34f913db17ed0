// No second opinion where glslangValidator is not run: the check then rests on the driver, which
// is the one the plugin meets on this machine.
#include "Glslang.h"

std::string FindGlslang() {
  return {};
}

GlslangResult CheckWithGlslang(const std::string&, const std::string&) {
  GlslangResult result;
  result.detail = "glslangValidator is not run here";
  return result;
}
