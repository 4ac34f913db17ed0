/*
 * Helpers the drawing benchmarks share for loading the plugin module and driving it: the module
 * path, size parsing, a steady clock and making an instance through code 18. DefaultPatternValues
 * reads the loaded module's parameter list and puts each default into the PatternValues field
 * whose uniform the pattern reads, so a bare program draws what the plugin draws at its defaults.
 */
#include "HostedPlugin.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ToolError.h"

namespace bench {

std::string DefaultPluginPath() {
  return VANTOREL_PLUGIN_PATH;
}

bool ParseSize(const std::string& text, int* width, int* height) {
  char tail = 0;
  // The trailing %c rejects extra text: "1280x720" converts 2 items, "1280x720p" converts 3 and
  // fails, and "0x720" fails the size check.
  return std::sscanf(text.c_str(), "%dx%d%c", width, height, &tail) == 2 && *width > 0 &&
         *height > 0;
}

namespace {

// Where each parameter the pattern reads lands, by the name hosts read: the first 16
// characters of longer names.
struct ParameterPlace {
  const char* name;
  void (*store)(PatternValues&, float);
};
// Several parameters land in uniforms with unrelated names: two fill mouse and four fill
// inputColour.
constexpr ParameterPlace kPlaces[] = {
    {"Speed", [](PatternValues& v, float x) { v.speed = x; }},
    {"Vortex Speed", [](PatternValues& v, float x) { v.vortexSpeed = x; }},
    {"Vortex Frequence", [](PatternValues& v, float x) { v.mouse[0] = x; }},
    {"Lines Softness", [](PatternValues& v, float x) { v.mouse[1] = x; }},
    {"Circles Softness", [](PatternValues& v, float x) { v.inputColour[0] = x; }},
    {"Size", [](PatternValues& v, float x) { v.inputColour[1] = x; }},
    {"Even Circles Off", [](PatternValues& v, float x) { v.inputColour[2] = x; }},
    {"Odd Circles Offs", [](PatternValues& v, float x) { v.inputColour[3] = x; }},
    {"Alpha Mode", [](PatternValues& v, float x) { v.alphaMode = x; }},
    {"Linear Scale", [](PatternValues& v, float x) { v.but1 = static_cast<int>(x); }},
};

}  // namespace

PatternValues DefaultPatternValues(const vtool::PluginLibrary& library) {
  PatternValues values;
  for (const ParameterPlace& place : kPlaces) {
    const auto& parameters = library.parameters();
    const auto found =
        std::find_if(parameters.begin(), parameters.end(),
                     [&](const vtool::ParameterInfo& p) { return p.name == place.name; });
    // A name that matches nothing would leave the bare program drawing another picture.
    if (found == parameters.end()) {
      throw vtool::ToolError("reading parameters",
                             std::string("the plugin has no parameter \"") + place.name + "\"");
    }
    // Linear Scale is truncated toward zero, so a default of 0.9 stores 0.
    place.store(values, found->defaultValue);
  }
  return values;
}

double Seconds() {
  // start is set on the first call, so that call returns about 0.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

FFMixed NoInput() {
  FFMixed input;
  input.PointerValue = nullptr;
  return input;
}

FFInstanceID Instantiate(const vtool::PluginLibrary& library, const vantorel::host::EglHost& host) {
  ViewportRecord viewport{0, 0, static_cast<uint32_t>(host.Width()),
                          static_cast<uint32_t>(host.Height())};
  FFMixed input;
  input.PointerValue = &viewport;
  const FFResult id = library.Call(FF_INSTANTIATEGL, input, 0);
  // FF_FAIL becomes 0, so callers test the id against 0.
  return id == FF_FAIL ? 0 : id;
}

}  // namespace bench
