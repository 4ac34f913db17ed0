#include "core/SourceCompletion.h"

#include <algorithm>

namespace {

// A source with this declaration follows the plugin's own convention and is complete.
constexpr char kTimeMarker[] = "uniform float time;";
// A source with this defines mainImage and needs a main.
constexpr char kMainImageMarker[] = "void mainImage";

constexpr char kCompatibilityHeader[] =
    "uniform vec3 iResolution;\n"
    "uniform float iGlobalTime;\n"
    "uniform vec4 iMouse;\n"
    "uniform vec4 iDate;\n"
    "uniform float iChannelTime[4];\n"
    "uniform vec3 iChannelResolution[4];\n"
    "uniform sampler2D iChannel0;\n"
    "uniform sampler2D iChannel1;\n"
    "uniform sampler2D iChannel2;\n"
    "uniform sampler2D iChannel3;\n";
static_assert(sizeof(kCompatibilityHeader) - 1 == 277, "compatibility header length");

constexpr char kInputColourDeclaration[] = "uniform vec4 inputColour;\n";
static_assert(sizeof(kInputColourDeclaration) - 1 == 26, "inputColour declaration length");

constexpr char kMainWrapper[] =
    "void main(void) {\n"
    "    mainImage(gl_FragColor, gl_FragCoord.xy);\n"
    "}\n";
static_assert(sizeof(kMainWrapper) - 1 == 66, "main wrapper length");

int CountLines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

CompletedSource CompleteFragmentSource(const std::string& source) {
  if (source.find(kTimeMarker) != std::string::npos) return {source, 0, 0};

  CompletedSource completed{std::string(kCompatibilityHeader) + kInputColourDeclaration, 0, 0};
  completed.linesBefore = CountLines(completed.text);
  completed.text += source;
  if (source.find(kMainImageMarker) != std::string::npos) {
    completed.mainFirstLine = CountLines(completed.text) + 1;
    completed.text += kMainWrapper;
  }
  return completed;
}
