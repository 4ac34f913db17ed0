// The text that --list prints.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "PluginLibrary.h"

namespace vtool {

// The text a plugin shows for a parameter at a host value; false when it cannot be asked.
using DisplayProbe = std::function<bool(uint32_t index, float value, std::string* text)>;

// What a Standard parameter's values stand for, read from the plugin's display texts: "" when
// they are plain numbers, else "<at 0> to <at 1>" or, for up to 32 named values,
// "steps: a, b, c".
std::string ShownRange(uint32_t index, const DisplayProbe& probe);

// With a probe, Standard parameters whose display names their values (an ISF file's range or
// choices) show that in place of "0 to 1".
void PrintListing(FILE* stream, const PluginLibrary& plugin, const DisplayProbe& probe = {});

// --list of both tools: the listing probed through an instance on a headless context where one
// can be made; without one, what the plugin declares.
void ListPlugin(FILE* stream, const PluginLibrary& plugin);

}  // namespace vtool
