// Descriptions the tests encode, damage and pack: a plain program with everything a kit
// declaration says, and an ISF file with a vertex program of its own and an imported picture.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "kit/Description.h"

namespace sample {

// An effect of one input with a ranged slider, a switch and a time speed.
inline PluginDescription Plain() {
  PluginDescription d;
  d.program = DescribedProgram::Plain;
  d.id = "VKgn";
  d.name = "Vantorel Gain";
  d.moduleName = "vantorelgain";
  d.versionMajor = 2;
  d.versionMinor = 7;
  d.kind = EffectKind::Effect;
  d.minimumInputs = 1;
  d.maximumInputs = 1;
  d.description = "Brightens, darkens or inverts its input";
  d.about = "Sample, MIT License";
  d.parameters = {{"gain", "Gain", 0.5f, 0.0f, 2.0f, false},
                  {"invert", "Invert", 0.0f, 0.0f, 1.0f, true},
                  {"tilt", "Tilt", 0.25f, -3.5f, 12.0f, false}};
  // These three fields carry the kit's time-speed control, which Differences compares as separate
  // fields.
  d.hasTimeSpeed = true;
  d.timeSpeedLabel = "Speed";
  d.timeSpeedDefault = 0.75f;
  // Declares a uniform for each of the three parameters; tilt * 0.0 uses tilt in the result while
  // adding nothing to it.
  d.fragment =
      "uniform float gain;\nuniform bool invert;\nuniform float tilt;\n"
      "void mainImage(out vec4 c, in vec2 p) {\n"
      "  vec4 t = texture2D(iChannel0, p / iResolution.xy);\n"
      "  c = vec4((invert ? 1.0 - t.rgb : t.rgb) * gain + tilt * 0.0, t.a);\n}\n";
  return d;
}

// Its ISF text names the imported picture "stamp" and samples its vertex program's varying.
inline PluginDescription Isf() {
  PluginDescription d;
  d.program = DescribedProgram::Isf;
  d.id = "S7mp";
  d.name = "Stamp";
  d.moduleName = "stamp";
  // A raw string, so the JSON block's quotes and the shader's newlines need no escaping.
  d.fragment = R"(/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A stamp over its input",
  "INPUTS": [{"NAME": "inputImage", "TYPE": "image"},
             {"NAME": "level", "TYPE": "float", "DEFAULT": 0.5}],
  "IMPORTED": {"stamp": {"PATH": "stamp.png"}}
}*/
varying vec2 halfCoord;
void main() {
  gl_FragColor = IMG_NORM_PIXEL(stamp, halfCoord) * level +
                 IMG_NORM_PIXEL(inputImage, isf_FragNormCoord);
}
)";
  // Writes halfCoord, the varying the fragment program samples the stamp with.
  d.vertex =
      "varying vec2 halfCoord;\nvoid main() {\n  vv_vertShaderInit();\n"
      "  halfCoord = isf_FragNormCoord * 0.5;\n}\n";
  DescribedImage stamp;
  stamp.name = "stamp";
  stamp.width = 2;
  stamp.height = 1;
  // Two pixels of four bytes each, 2 × 1 × 4 = 8 bytes; the second pixel's alpha is 128.
  stamp.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
  d.images.push_back(stamp);
  return d;
}

// Bytes 32 to 126 are kept and others become \x with unpadded lowercase hex: a newline gives
// "\xa", the UTF-8 byte 0xC3 gives "\xc3". The mask removes the sign extension where char is
// signed, since -61 would otherwise convert to 0xffffffc3.
inline std::string Printable(const std::string& text) {
  std::ostringstream out;
  for (const char c : text) {
    if (c >= 32 && c < 127) {
      out << c;
    } else {
      out << "\\x" << std::hex << (static_cast<unsigned>(c) & 0xFFu) << std::dec;
    }
  }
  return out.str();
}

// Every field that differs, as "field: expected | got" lines; "" when none does.
inline std::string Differences(const PluginDescription& want, const PluginDescription& got) {
  std::ostringstream out;
  // Adds a line only when the two strings differ, so identical descriptions yield an empty result.
  const auto text = [&](const char* field, const std::string& a, const std::string& b) {
    if (a != b) out << field << ": \"" << Printable(a) << "\" | \"" << Printable(b) << "\"\n";
  };
  // Takes doubles so that ints, floats, bools and enums cast to int all pass through one
  // comparison and print as numbers.
  const auto number = [&](const char* field, double a, double b) {
    // NaN never appears in a valid description; compare the bits' meaning plainly.
    if (a != b) out << field << ": " << a << " | " << b << "\n";
  };
  number("program", static_cast<int>(want.program), static_cast<int>(got.program));
  text("id", want.id, got.id);
  text("name", want.name, got.name);
  text("moduleName", want.moduleName, got.moduleName);
  number("versionMajor", want.versionMajor, got.versionMajor);
  number("versionMinor", want.versionMinor, got.versionMinor);
  number("kind", static_cast<int>(want.kind), static_cast<int>(got.kind));
  number("minimumInputs", want.minimumInputs, got.minimumInputs);
  number("maximumInputs", want.maximumInputs, got.maximumInputs);
  text("description", want.description, got.description);
  text("about", want.about, got.about);
  // The counts are compared first; then only the indexes both lists have are compared field by
  // field, so one extra parameter shows as a single count line.
  number("parameters", static_cast<double>(want.parameters.size()),
         static_cast<double>(got.parameters.size()));
  for (size_t i = 0; i < want.parameters.size() && i < got.parameters.size(); ++i) {
    const DescribedParameter& a = want.parameters[i];
    const DescribedParameter& b = got.parameters[i];
    const std::string at = "parameter " + std::to_string(i) + " ";
    text((at + "uniform").c_str(), a.uniform, b.uniform);
    text((at + "label").c_str(), a.label, b.label);
    number((at + "default").c_str(), a.defaultValue, b.defaultValue);
    number((at + "low").c_str(), a.low, b.low);
    number((at + "high").c_str(), a.high, b.high);
    number((at + "switch").c_str(), a.isSwitch, b.isSwitch);
  }
  number("hasTimeSpeed", want.hasTimeSpeed, got.hasTimeSpeed);
  text("timeSpeedLabel", want.timeSpeedLabel, got.timeSpeedLabel);
  number("timeSpeedDefault", want.timeSpeedDefault, got.timeSpeedDefault);
  text("fragment", want.fragment, got.fragment);
  text("vertex", want.vertex, got.vertex);
  number("images", static_cast<double>(want.images.size()), static_cast<double>(got.images.size()));
  for (size_t i = 0; i < want.images.size() && i < got.images.size(); ++i) {
    const DescribedImage& a = want.images[i];
    const DescribedImage& b = got.images[i];
    const std::string at = "image " + std::to_string(i) + " ";
    text((at + "name").c_str(), a.name, b.name);
    number((at + "width").c_str(), a.width, b.width);
    number((at + "height").c_str(), a.height, b.height);
    // Pixels are not printed, so any difference in them gives this one line.
    if (a.rgba != b.rgba) out << at << "pixels differ\n";
  }
  return out.str();
}

}  // namespace sample
