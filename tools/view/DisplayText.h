// Whether a plugin's display text for a parameter is worth showing beside its control.
#pragma once

#include <string>

#include "PluginLibrary.h"

namespace vtool {

// True when the display text tells nothing the control doesn't: empty, the same number (as
// "%f" writes it, "0.100000" for 0.1) or the same text.
bool DisplaySaysNoMore(const ParameterInfo& parameter, const ParameterValue& value,
                       const std::string& display);

}  // namespace vtool
