#include "DisplayText.h"

#include <algorithm>
#include <cmath>

#include "ParameterAssignment.h"

namespace vtool {

bool DisplaySaysNoMore(const ParameterInfo& parameter, const ParameterValue& value,
                       const std::string& display) {
  if (display.empty()) return true;
  if (parameter.IsText()) return display == value.text;
  float shown = 0.0f;
  if (!ParseNumber(display, &shown)) return false;
  // "%f" keeps six decimals: anything within that of the value is the value.
  return std::fabs(shown - value.number) <= 5e-7f * std::max(1.0f, std::fabs(value.number));
}

}  // namespace vtool
