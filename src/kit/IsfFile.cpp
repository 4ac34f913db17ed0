#include "kit/IsfFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

#include "core/Expression.h"
#include "core/SourceCompletion.h"

namespace {

using Json = nlohmann::json;

int LineAt(const std::string& text, size_t offset) {
  offset = std::min(offset, text.size());
  return 1 +
         static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

// Numbers of a value that may be a number, a bool or an array of numbers.
std::vector<double> Numbers(const Json& value) {
  // Strings, objects and non-numbers inside an array give nothing, so [1, "x", 3] gives 1 and 3.
  std::vector<double> numbers;
  if (value.is_number()) numbers.push_back(value.get<double>());
  if (value.is_boolean()) numbers.push_back(value.get<bool>() ? 1.0 : 0.0);
  if (value.is_array()) {
    for (const Json& item : value) {
      if (item.is_number()) numbers.push_back(item.get<double>());
    }
  }
  return numbers;
}

// A number counts when above 0; a string is read with atof, so "1" is true and "yes" is false.
bool Flag(const Json& object, const char* key) {
  if (!object.contains(key)) return false;
  const Json& value = object[key];
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() > 0.0;
  if (value.is_string()) return std::atof(value.get<std::string>().c_str()) > 0.0;
  return false;
}

// A number comes back as its JSON text, so WIDTH 640 reads as "640" and is later evaluated as an
// expression.
std::string Text(const Json& object, const char* key) {
  if (!object.contains(key)) return "";
  const Json& value = object[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return "";
}

bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The arguments of the call whose '(' is at open, split at top-level commas; *close is its ')'.
bool CallArguments(const std::string& text, size_t open, std::vector<std::string>* arguments,
                   size_t* close) {
  // depth counts parentheses from the opening one, so only commas directly inside it split: "(a,
  // g(b,c))" gives "a" and " g(b,c)", untrimmed. Text that never closes gives false.
  int depth = 0;
  size_t start = open + 1;
  for (size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        arguments->push_back(text.substr(start, i - start));
        *close = i;
        return true;
      }
    } else if (c == ',' && depth == 1) {
      arguments->push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return false;
}

std::string Trimmed(const std::string& text) {
  // Text made only of blanks gives "".
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// ISF's image functions as texture2D calls on the samplers and sizes the header declares.
std::string RewriteImageCalls(const std::string& text) {
  static const char* const kCalls[] = {"IMG_THIS_NORM_PIXEL", "IMG_THIS_PIXEL", "IMG_NORM_PIXEL",
                                       "IMG_PIXEL", "IMG_SIZE"};
  std::string out;
  size_t at = 0;
  // Each round finds the earliest whole-word ISF call at or after at, copies the text before it
  // and writes its rewrite, until no call is left.
  while (at < text.size()) {
    size_t best = std::string::npos;
    const char* call = nullptr;
    for (const char* name : kCalls) {
      for (size_t found = text.find(name, at); found != std::string::npos;
           found = text.find(name, found + 1)) {
        const size_t end = found + std::char_traits<char>::length(name);
        // The word check skips names inside longer identifiers, such as myIMG_SIZE.
        const bool startsWord = found == 0 || !IsIdentifierChar(text[found - 1]);
        const bool endsWord = end >= text.size() || !IsIdentifierChar(text[end]);
        if (startsWord && endsWord) {
          if (found < best) {
            best = found;
            call = name;
          }
          // A name's first whole-word match is its earliest, so its later ones need no search this
          // round.
          break;
        }
      }
    }
    if (call == nullptr) break;
    const size_t nameEnd = best + std::char_traits<char>::length(call);
    size_t open = nameEnd;
    while (open < text.size() && std::isspace(static_cast<unsigned char>(text[open]))) ++open;
    std::vector<std::string> arguments;
    size_t close = 0;
    if (open >= text.size() || text[open] != '(' ||
        !CallArguments(text, open, &arguments, &close)) {
      out += text.substr(at, nameEnd - at);  // not a call: left for the compiler to name
      at = nameEnd;
      continue;
    }
    out += text.substr(at, best - at);
    // Arguments are rewritten first, so nested calls such as IMG_PIXEL(a, IMG_SIZE(a)) come out
    // whole.
    for (std::string& argument : arguments) argument = RewriteImageCalls(argument);
    // CallArguments always yields at least one argument, so arguments[0] exists even for
    // IMG_SIZE().
    const std::string image = Trimmed(arguments[0]);
    const std::string size = "_isf_size_" + image;
    const std::string coord = arguments.size() > 1 ? arguments[1] : "";
    const std::string name = call;
    if (name == "IMG_NORM_PIXEL") {
      out += "texture2D(" + image + ", " + coord + ")";
    } else if (name == "IMG_PIXEL") {
      // IMG_PIXEL(tex, p) becomes texture2D(tex, (p) / _isf_size_tex), turning pixel coordinates
      // into normalised ones.
      out += "texture2D(" + image + ", (" + coord + ") / " + size + ")";
    } else if (name == "IMG_THIS_NORM_PIXEL") {
      out += "texture2D(" + image + ", isf_FragNormCoord)";
    } else if (name == "IMG_THIS_PIXEL") {
      // The image's pixel under this fragment, whatever the two sizes: ISF hosts take it at
      // the normalised position, as IMG_THIS_NORM_PIXEL does.
      out += "texture2D(" + image + ", isf_FragNormCoord)";
    } else {
      // IMG_SIZE(tex) becomes _isf_size_tex, the size uniform Declarations writes for each
      // sampler.
      out += size;
    }
    at = close + 1;
  }
  out += text.substr(std::min(at, text.size()));
  return out;
}

// Moves the body's #version line (kept as a blank line, so lines keep their numbers) in front.
std::string TakeVersion(std::string* body) {
  // Only the first #version line is taken.
  size_t line = 0;
  while (line < body->size()) {
    const size_t end = body->find('\n', line);
    const std::string text =
        body->substr(line, end == std::string::npos ? std::string::npos : end - line);
    const std::string trimmed = Trimmed(text);
    if (trimmed.rfind("#version", 0) == 0) {
      // The line's characters go but its newline stays.
      body->replace(line, text.size(), "");
      return trimmed + "\n";
    }
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return "";
}

// The author's #version line; else the lowest the texts need (1.10 needs none).
std::string VersionLine(const std::string& written, std::initializer_list<std::string> texts) {
  if (!written.empty()) return written;
  for (const std::string& text : texts) {
    // Any text that NeededGlslVersion rates above 110 gets version 130.
    if (NeededGlslVersion(text) > 110) return "#version 130\n";
  }
  return "";
}

std::string UniformType(const std::string& type) {
  // Images are not handled here, since Declarations declares them as samplers with a size uniform;
  // anything else, audio types included, becomes a float.
  if (type == "event" || type == "bool") return "bool";
  if (type == "long") return "int";
  if (type == "point2D") return "vec2";
  if (type == "color") return "vec4";
  return "float";
}

// Every name a program of this file samples or reads, with its declaration.
std::string Declarations(const IsfFile& file) {
  // These built-ins are declared whether or not the body uses them.
  std::string text =
      "uniform int PASSINDEX;\n"
      "uniform vec2 RENDERSIZE;\n"
      "varying vec2 isf_FragNormCoord;\n"
      "uniform float TIME;\n"
      "uniform float TIMEDELTA;\n"
      "uniform vec4 DATE;\n"
      "uniform int FRAMEINDEX;\n"
      "#define vv_FragNormCoord isf_FragNormCoord\n";
  const auto image = [&](const std::string& name) {
    text += "uniform sampler2D " + name + ";\nuniform vec2 _isf_size_" + name + ";\n";
  };
  for (const IsfInput& input : file.inputs) {
    if (input.type == "image") {
      image(input.name);
    } else {
      text += "uniform " + UniformType(input.type) + " " + input.name + ";\n";
    }
  }
  std::set<std::string> targets;
  for (const IsfPass& pass : file.passes) {
    // A target shared by several passes is declared once, and the empty target gets no sampler.
    if (!pass.target.empty() && targets.insert(pass.target).second) image(pass.target);
  }
  for (const IsfImported& imported : file.imported) image(imported.name);
  return text;
}

}  // namespace

int IsfChoiceNumber(double value) {
  // Only NaN fails value == value and gives 0; other values are clamped to ±1e9 so that the cast
  // stays within int, and 2.9 gives 2.
  if (!(value == value)) return 0;
  return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

bool ParseIsf(const std::string& text, IsfFile* file, std::string* error) {
  *file = IsfFile();
  const size_t open = text.find_first_not_of(" \t\r\n");
  // Only blanks may come before the header.
  if (open == std::string::npos || text.compare(open, 2, "/*") != 0) {
    *error = "line 1: no JSON header: an ISF file starts with a /* ... */ comment holding one";
    return false;
  }
  const size_t close = text.find("*/", open + 2);
  if (close == std::string::npos) {
    *error = "line " + std::to_string(LineAt(text, open)) + ": the header comment never ends";
    return false;
  }
  const std::string header = text.substr(open + 2, close - open - 2);
  Json top;
  try {
    top = Json::parse(header);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // The message keeps the part after its column; e.byte, the one-based position of the fault in
    // the header, locates its line in the whole text.
    const size_t colon = what.find(": ", what.find("column"));
    if (colon != std::string::npos) what = what.substr(colon + 2);
    *error = "line " + std::to_string(LineAt(text, open + 2 + (e.byte > 0 ? e.byte - 1 : 0))) +
             ": the header is not JSON: " + what;
    return false;
  } catch (const Json::exception& e) {
    // A number no double holds (1e400): thrown as another kind, refused the same way.
    std::string what = e.what();
    const size_t bracket = what.find("] ");
    if (bracket != std::string::npos) what = what.substr(bracket + 2);
    *error = "line " + std::to_string(LineAt(text, open)) + ": the header is not JSON: " + what;
    return false;
  }
  if (!top.is_object()) {
    *error = "line " + std::to_string(LineAt(text, open)) + ": the header is not a JSON object";
    return false;
  }
  const int headerLine = LineAt(text, open);
  const auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(headerLine) + ": " + what;
    return false;
  };
  // An input's faults at the line its name is written on.
  const auto failAt = [&](const std::string& name, const std::string& what) {
    // Finds the first quoted occurrence of the name after the header opens; if that lies past the
    // header, the header's own line is used.
    const size_t at = text.find("\"" + name + "\"", open);
    *error = "line " + std::to_string(at < close ? LineAt(text, at) : headerLine) + ": " + what;
    return false;
  };

  const std::string version = Text(top, "ISFVSN");
  // ISFVSN "2.0" reads as 2; absent, unreadable or below 1 counts as 1.
  file->version = version.empty() ? 1 : std::max(1, std::atoi(version.c_str()));
  file->description = Text(top, "DESCRIPTION");
  file->credit = Text(top, "CREDIT");

  if (top.contains("INPUTS")) {
    if (!top["INPUTS"].is_array()) return fail("INPUTS is not an array");
    for (const Json& item : top["INPUTS"]) {
      if (!item.is_object()) return fail("an entry of INPUTS is not an object");
      IsfInput input;
      input.name = Text(item, "NAME");
      input.type = Text(item, "TYPE");
      if (input.name.empty()) return fail("an input has no NAME");
      if (input.type.empty()) return failAt(input.name, "input \"" + input.name + "\" has no TYPE");
      // Unknown types are refused here; audio types pass and are refused later by IsfRefusal.
      static const std::set<std::string> kTypes = {"event", "bool",  "long",  "float",   "point2D",
                                                   "color", "image", "audio", "audioFFT"};
      if (kTypes.count(input.type) == 0) {
        return failAt(input.name,
                      "input \"" + input.name + "\" has the unknown TYPE \"" + input.type + "\"");
      }
      input.label = Text(item, "LABEL");
      if (item.contains("DEFAULT")) input.defaults = Numbers(item["DEFAULT"]);
      if (item.contains("MIN")) input.minimum = Numbers(item["MIN"]);
      if (item.contains("MAX")) input.maximum = Numbers(item["MAX"]);
      if (item.contains("VALUES") && item["VALUES"].is_array()) {
        for (const Json& value : item["VALUES"]) {
          // Non-number VALUES are dropped, and numbers go through IsfChoiceNumber, so 1.7 becomes
          // 1.
          if (value.is_number()) input.values.push_back(IsfChoiceNumber(value.get<double>()));
        }
      }
      if (item.contains("LABELS") && item["LABELS"].is_array()) {
        for (const Json& label : item["LABELS"]) {
          // Non-string labels keep their JSON text, so each entry still yields one label.
          input.labels.push_back(label.is_string() ? label.get<std::string>() : label.dump());
        }
      }
      file->inputs.push_back(input);
    }
  }

  // Version 1 named its persistent buffers apart from the passes.
  std::set<std::string> persistent;
  std::vector<IsfPass> persistentSizes;
  if (top.contains("PERSISTENT_BUFFERS")) {
    // As an array it only names buffers; as an object its keys name them and their values may
    // carry WIDTH, HEIGHT and FLOAT.
    const Json& buffers = top["PERSISTENT_BUFFERS"];
    if (buffers.is_array()) {
      for (const Json& name : buffers) {
        if (name.is_string()) persistent.insert(name.get<std::string>());
      }
    } else if (buffers.is_object()) {
      for (auto it = buffers.begin(); it != buffers.end(); ++it) {
        persistent.insert(it.key());
        IsfPass sized;
        sized.target = it.key();
        if (it.value().is_object()) {
          sized.width = Text(it.value(), "WIDTH");
          sized.height = Text(it.value(), "HEIGHT");
          sized.floating = Flag(it.value(), "FLOAT");
        }
        persistentSizes.push_back(sized);
      }
    }
  }
  if (top.contains("PASSES")) {
    if (!top["PASSES"].is_array()) return fail("PASSES is not an array");
    for (const Json& item : top["PASSES"]) {
      if (!item.is_object()) return fail("an entry of PASSES is not an object");
      IsfPass pass;
      pass.target = Text(item, "TARGET");
      pass.persistent = Flag(item, "PERSISTENT") || persistent.count(pass.target) > 0;
      pass.floating = Flag(item, "FLOAT");
      pass.width = Text(item, "WIDTH");
      pass.height = Text(item, "HEIGHT");
      // A pass's own WIDTH and HEIGHT win over a buffer's, and FLOAT from either makes it
      // floating.
      for (const IsfPass& sized : persistentSizes) {
        if (sized.target != pass.target) continue;
        if (pass.width.empty()) pass.width = sized.width;
        if (pass.height.empty()) pass.height = sized.height;
        pass.floating = pass.floating || sized.floating;
      }
      file->passes.push_back(pass);
    }
  }
  // A file without PASSES renders one pass with an empty target.
  if (file->passes.empty()) file->passes.push_back(IsfPass());

  if (top.contains("IMPORTED")) {
    const Json& imported = top["IMPORTED"];
    if (imported.is_object()) {
      for (auto it = imported.begin(); it != imported.end(); ++it) {
        // A non-object value gives an empty path, which IsfRefusal refuses.
        file->imported.push_back(
            {it.key(), it.value().is_object() ? Text(it.value(), "PATH") : ""});
      }
    } else if (imported.is_array()) {
      for (const Json& item : imported) {
        if (item.is_object()) file->imported.push_back({Text(item, "NAME"), Text(item, "PATH")});
      }
    }
  }

  file->body = text.substr(close + 2);
  file->bodyLine = LineAt(text, close + 2);
  return true;
}

std::vector<const IsfInput*> ImageInputs(const IsfFile& file) {
  std::vector<const IsfInput*> images;
  for (const IsfInput& input : file.inputs) {
    // The pointers point into file.inputs and stay valid while it is unchanged.
    if (input.type == "image") images.push_back(&input);
  }
  return images;
}

std::string IsfRefusal(const IsfFile& file) {
  // Checks run in this order and only the first fault is returned; an empty string accepts the
  // file.
  for (const IsfInput& input : file.inputs) {
    if (input.type == "audio" || input.type == "audioFFT") {
      return "input \"" + input.name + "\" is of type " + input.type +
             ": a video plugin is handed no sound";
    }
  }
  const std::vector<const IsfInput*> images = ImageInputs(file);
  if (images.size() > 2) {
    return "input \"" + images[2]->name + "\" is a third image: a plugin takes at most two inputs";
  }
  for (const IsfImported& imported : file.imported) {
    if (imported.name.empty() || imported.path.empty()) {
      return "an IMPORTED image lacks its name or PATH";
    }
  }
  // Every known name evaluates to 1, so a size expression is only checked to parse and to name
  // only WIDTH, HEIGHT or non-image inputs.
  const ExpressionLookup lookup = [&](const std::string& name, double* value) {
    *value = 1.0;
    if (name == "WIDTH" || name == "HEIGHT") return true;
    for (const IsfInput& input : file.inputs) {
      if (input.name == name && input.type != "image") return true;
    }
    return false;
  };
  for (size_t p = 0; p < file.passes.size(); ++p) {
    for (const std::string* expression : {&file.passes[p].width, &file.passes[p].height}) {
      double value = 0.0;
      std::string error;
      // Empty sizes are not checked.
      if (!expression->empty() && !EvaluateExpression(*expression, lookup, &value, &error)) {
        return "pass " + std::to_string(p + 1) + " " +
               (expression == &file.passes[p].width ? "WIDTH" : "HEIGHT") + ": " + error;
      }
    }
  }
  return "";
}

namespace {

int CountLines(const std::string& text) {
  // Counts newlines, so a prefix that ends in one gives the number of lines before the body.
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

std::string IsfFragmentProgram(const IsfFile& file, int* linesBefore) {
  std::string body = file.body;
  // The body's #version moves to the front, or one is chosen from the body, ahead of the
  // declarations; linesBefore receives the prefix's line count.
  const std::string prefix = VersionLine(TakeVersion(&body), {body}) + Declarations(file);
  if (linesBefore != nullptr) *linesBefore = CountLines(prefix);
  return prefix + RewriteImageCalls(body);
}

std::string IsfVertexProgram(const IsfFile& file, const std::string& vertexBody, int* linesBefore) {
  std::string body = vertexBody;
  // The vertex program asks for what the fragment program needs, so the two link.
  const std::string version = VersionLine(TakeVersion(&body), {body, file.body});
  std::string text = version + Declarations(file);
  text +=
      "void isf_vertShaderInit(void) {\n"
      "  gl_Position = ftransform();\n"
      "  isf_FragNormCoord = gl_MultiTexCoord0.xy;\n"
      "}\n"
      "#define vv_vertShaderInit isf_vertShaderInit\n";
  if (linesBefore != nullptr) *linesBefore = CountLines(text);
  // A blank vertex body gets a main that only runs the default setup.
  if (Trimmed(body).empty()) {
    text += "void main(void) { isf_vertShaderInit(); }\n";
  } else {
    text += RewriteImageCalls(body);
  }
  return text;
}

bool IsIsfFile(const std::string& path, const std::string& text) {
  const bool named = path.size() > 3 && path.compare(path.size() - 3, 3, ".fs") == 0;
  const size_t first = text.find_first_not_of(" \t\r\n");
  return named || (first != std::string::npos && text.compare(first, 3, "/*{") == 0);
}
