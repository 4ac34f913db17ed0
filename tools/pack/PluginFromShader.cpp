/*
 * Turns a shader's text and vantorel-pack's options into a PluginDescription. DescribeShader
 * chooses a path with IsIsfFile. DescribePlain builds everything from the command-line
 * declarations and checks each field's form and range. DescribeIsf refuses those declarations,
 * parses and vets the ISF header, and gathers a neighbouring .vs program and the imported pictures
 * through the PictureReader. Both fill a local description, which DescribeShader completes with a
 * lowercase module name and checks with DescriptionProblem before moving it out, so *out is left
 * untouched on any failure.
 */
#include "PluginFromShader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "Md5.h"
#include "TemplateFile.h"
#include "core/UniformSlots.h"
#include "kit/IsfEffect.h"
#include "kit/IsfFile.h"

namespace {

// Empty pieces are kept and at least one piece always comes back: "a::b" gives "a", "", "b", and
// "" gives one empty string.
std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(by, from);
    parts.push_back(text.substr(from, at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

// Accepts only a whole string that strtod reads as a finite value with no range error. "0.5"
// passes, while " 0.5", "1x", "inf" and "1e999" fail.
bool Number(const std::string& text, double* value) {
  // strtod would skip leading spaces itself, so they are refused here to keep the whole string the
  // number.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  // strtod sets errno only on a range error, so it is cleared first to tell this call's overflow
  // or underflow from an earlier one.
  errno = 0;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return errno == 0 && end != nullptr && *end == '\0' && std::isfinite(*value);
}

// Written as a number, finite or not: where it stands decides the form, Number() its value.
bool NumberLike(const std::string& text) {
  // Uses the same leading-space rule as Number but has no finiteness or errno test. "inf" or
  // "1e999" therefore still mark a LO:HI range, which Number later refuses with a range message.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end != nullptr && *end == '\0';
}

// Accepts only one to three ASCII digits, so the value lies in 0 to 999 and atoi cannot overflow.
// Signs, spaces and "1000" fail.
bool WholeNumber(const std::string& text, int32_t* value) {
  if (text.empty() || text.size() > 3 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  *value = std::atoi(text.c_str());
  return true;
}

std::string Has(size_t length) {
  return "(has " + std::to_string(length) + ")";
}

bool Label(const std::string& what, const std::string& text, std::string* why) {
  // Lengths are counted in bytes, so a UTF-8 label with multibyte letters reaches 16 sooner.
  if (text.empty() || text.size() > 16) {
    *why = what + " '" + text + "' must have 1 to 16 characters " + Has(text.size());
    return false;
  }
  return true;
}

// Every default must lie in 0 to 1 inclusive, whatever LO:HI a parameter gives: "0" and "1" pass,
// "1.5" fails.
bool Default(const std::string& what, const std::string& text, float* value, std::string* why) {
  double number = 0.0;
  if (!Number(text, &number)) {
    *why = what + " '" + text + "' is not a number";
    return false;
  }
  if (number < 0.0 || number > 1.0) {
    *why = what + " " + text + " is outside 0 to 1";
    return false;
  }
  *value = static_cast<float>(number);
  return true;
}

// An empty --version leaves the description's version untouched. "2.10" gives 2 and 10, while "2",
// "2.1.0" and "2.-1" are refused.
bool Version(const std::string& text, PluginDescription* d, std::string* why) {
  if (text.empty()) return true;
  const std::vector<std::string> parts = Split(text, '.');
  int32_t major = 0;
  int32_t minor = 0;
  if (parts.size() != 2 || !WholeNumber(parts[0], &major) || !WholeNumber(parts[1], &minor)) {
    *why = "--version '" + text + "' is not major.minor";
    return false;
  }
  d->versionMajor = static_cast<uint32_t>(major);
  d->versionMinor = static_cast<uint32_t>(minor);
  return true;
}

bool Identity(const std::string& id, const std::string& name, PluginDescription* d,
              std::string* why) {
  // The ID must be exactly four bytes, while the name only has to pass Label. Both are stored only
  // after both checks pass.
  if (id.size() != 4) {
    *why = "--id '" + id + "' must be exactly 4 characters " + Has(id.size());
    return false;
  }
  if (!Label("--name", name, why)) return false;
  d->id = id;
  d->name = name;
  return true;
}

// Drops the folder and everything from the first dot of the file name, so "dir/glow.v2.fs" gives
// "glow".
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = base.find('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

// Keeps the trailing separator so a relative path can be appended directly. A bare file name gives
// "", which leaves the path relative to the working folder.
std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The shader text is only stored here, never read. Each check returns at the first failure and
// leaves d partly filled; DescribeShader then discards it.
bool DescribePlain(const PackOptions& o, const std::string& text, PluginDescription* d,
                   std::string* why) {
  d->program = DescribedProgram::Plain;
  if (o.id.empty()) {
    *why = "--id is missing: a plain program needs --id and --name";
    return false;
  }
  if (o.name.empty()) {
    *why = "--name is missing: a plain program needs --id and --name";
    return false;
  }
  if (!Identity(o.id, o.name, d, why) || !Version(o.version, d, why)) return false;
  // No --type means a source. An effect starts with exactly one input until --inputs changes that.
  if (o.type.empty() || o.type == "source") {
    d->kind = EffectKind::Source;
  } else if (o.type == "effect") {
    d->kind = EffectKind::Effect;
    d->minimumInputs = 1;
    d->maximumInputs = 1;
  } else {
    *why = "--type '" + o.type + "' is neither source nor effect";
    return false;
  }
  if (!o.inputs.empty()) {
    const std::vector<std::string> parts = Split(o.inputs, ':');
    int32_t low = 0;
    int32_t high = 0;
    // A single piece is read twice, through parts[0] and parts.back(), so "2" means 2:2 and "0:2"
    // means 0 to 2. "1:2:3" is refused.
    if (parts.size() > 2 || !WholeNumber(parts[0], &low) || !WholeNumber(parts.back(), &high)) {
      *why = "--inputs '" + o.inputs + "' is not N or MIN:MAX";
      return false;
    }
    if (low > high) {
      *why = "--inputs minimum " + std::to_string(low) + " is above the maximum " +
             std::to_string(high);
      return false;
    }
    if (high > 2) {
      *why = "--inputs maximum " + std::to_string(high) + " is above 2, the inputs a plugin is fed";
      return false;
    }
    // The kind is settled before this point, so "--inputs 0" is accepted for a source, but any
    // maximum above zero needs --type effect.
    if (high > 0 && d->kind == EffectKind::Source) {
      *why = "--inputs " + o.inputs + ": a source takes no input (give --type effect)";
      return false;
    }
    d->minimumInputs = low;
    d->maximumInputs = high;
  }
  d->description = o.description;
  d->about = o.about;
  for (const PackOptions::Parameter& given : o.parameters) {
    const std::string option = given.isSwitch ? "--switch" : "--param";
    // UNIFORM first, the numbers last: a label may hold ':' itself.
    std::vector<std::string> parts = Split(given.text, ':');
    const size_t n = parts.size();
    // Trailing LO:HI is assumed only for a --param of at least five pieces whose last three all
    // look numeric. "gain:Level:0.5:0:10" is ranged with label "Level", while "gain:A:B:0.5" has
    // four pieces and gets one number and label "A:B".
    const bool ranged = !given.isSwitch && n >= 5 && NumberLike(parts[n - 1]) &&
                        NumberLike(parts[n - 2]) && NumberLike(parts[n - 3]);
    const size_t numbers = ranged ? 3 : 1;
    // Only an unranged entry can fail here, because a ranged one already has at least five pieces.
    if (n < 2 + numbers) {
      *why = option + " '" + given.text + "' is not " +
             (given.isSwitch ? "UNIFORM:LABEL:DEFAULT" : "UNIFORM:LABEL:DEFAULT[:LO:HI]");
      return false;
    }
    std::string label = parts[1];
    for (size_t i = 2; i < n - numbers; ++i) label += ":" + parts[i];
    // The pieces are reshaped to UNIFORM, LABEL, DEFAULT and optionally LO, HI, so the checks
    // below index them directly, and a size of 5 later means ranged.
    parts =
        ranged ? std::vector<std::string>{parts[0], label, parts[n - 3], parts[n - 2], parts[n - 1]}
               : std::vector<std::string>{parts[0], label, parts[n - 1]};
    DescribedParameter p;
    p.uniform = parts[0];
    p.isSwitch = given.isSwitch;
    if (!IsGlslName(p.uniform)) {
      *why = option + " uniform '" + p.uniform + "' is not a GLSL name";
      return false;
    }
    // Each uniform is compared only with those already accepted, so the error names the second
    // occurrence.
    for (const DescribedParameter& before : d->parameters) {
      if (before.uniform == p.uniform) {
        *why = "uniform '" + p.uniform + "' is declared twice";
        return false;
      }
    }
    const std::vector<std::string> fed = FedUniformNames();
    // A uniform named in FedUniformNames is refused, so a declared parameter cannot share its name
    // with one of those.
    if (std::find(fed.begin(), fed.end(), p.uniform) != fed.end()) {
      *why = "uniform '" + p.uniform + "' is fed by the plugin; name it otherwise";
      return false;
    }
    p.label = parts[1];
    if (!Label("label of '" + p.uniform + "'", p.label, why) ||
        !Default("default of '" + p.uniform + "'", parts[2], &p.defaultValue, why))
      return false;
    // The ends may come in either order. Only equal ends are refused, as an empty range.
    if (parts.size() == 5) {
      double low = 0.0;
      double high = 0.0;
      if (!Number(parts[3], &low) || !Number(parts[4], &high)) {
        *why = "range of '" + p.uniform + "' '" + parts[3] + ":" + parts[4] +
               "' is not two finite numbers";
        return false;
      }
      if (low == high) {
        *why = "range of '" + p.uniform + "' is empty: " + parts[3] + " to " + parts[4];
        return false;
      }
      p.low = static_cast<float>(low);
      p.high = static_cast<float>(high);
    }
    d->parameters.push_back(p);
  }
  if (!o.timeSpeed.empty()) {
    // The split comes at the last colon, so the label may hold colons: "Speed: x:0.5" gives label
    // "Speed: x" and default 0.5.
    const size_t colon = o.timeSpeed.rfind(':');
    if (colon == std::string::npos) {
      *why = "--time-speed '" + o.timeSpeed + "' is not LABEL:DEFAULT";
      return false;
    }
    d->hasTimeSpeed = true;
    d->timeSpeedLabel = o.timeSpeed.substr(0, colon);
    if (!Label("--time-speed label", d->timeSpeedLabel, why) ||
        !Default("--time-speed default", o.timeSpeed.substr(colon + 1), &d->timeSpeedDefault, why))
      return false;
  }
  d->fragment = text;
  return true;
}

bool DescribeIsf(const PackOptions& o, const std::string& text, const PictureReader& pictures,
                 PluginDescription* d, std::string* why) {
  // An ISF file declares its own kind, inputs and parameters, so any of these options is refused
  // before the file is even parsed.
  for (const auto& [given, option] : {std::pair<bool, const char*>{!o.type.empty(), "--type"},
                                      {!o.inputs.empty(), "--inputs"},
                                      {!o.description.empty(), "--description"},
                                      {!o.about.empty(), "--about"},
                                      {!o.parameters.empty(), "--param and --switch"},
                                      {!o.timeSpeed.empty(), "--time-speed"}}) {
    if (given) {
      *why = std::string(option) +
             ": an ISF file declares this itself (only --id, --name and "
             "--version apply)";
      return false;
    }
  }
  IsfFile file;
  std::string error;
  // The parser's message is passed up unchanged. main turns a leading "line N:" into the shader's
  // file:N: form.
  if (!ParseIsf(text, &file, &error)) {
    *why = error;
    return false;
  }
  // A non-empty IsfRefusal text means the parsed file is one this packer will not take.
  if (std::string refusal = IsfRefusal(file); !refusal.empty()) {
    *why = refusal;
    return false;
  }
  d->program = DescribedProgram::Isf;
  // The fallbacks chain: the name comes from the shader's base name, and the ID is derived from
  // that name. A given --name therefore also changes a derived ID.
  const std::string name = o.name.empty() ? IsfPluginName(BaseName(o.shader)) : o.name;
  const std::string id = o.id.empty() ? DerivedId(name) : o.id;
  if (!Identity(id, name, d, why) || !Version(o.version, d, why)) return false;
  d->fragment = text;
  // A vertex program of the same name beside the file.
  const std::string vertexPath = o.shader.substr(0, o.shader.rfind('.')) + ".vs";
  std::vector<uint8_t> vertex;
  std::string absent;
  // A missing or unreadable vertex file is not an error. The reason is dropped and d->vertex stays
  // empty.
  if (ReadFileBytes(vertexPath, &vertex, &absent)) d->vertex.assign(vertex.begin(), vertex.end());
  for (const IsfImported& imported : file.imported) {
    // The reader is tested once per imported picture, so a build without one still packs ISF files
    // that import nothing.
    if (!pictures) {
      *why = "IMPORTED \"" + imported.name +
             "\": this vantorel-pack reads no pictures; pack it on Linux";
      return false;
    }
    DescribedImage image;
    image.name = imported.name;
    // Imported picture paths are taken relative to the shader's own folder.
    const std::string path = Folder(o.shader) + imported.path;
    std::string problem;
    if (!pictures(path, &image, &problem)) {
      *why = "IMPORTED \"" + imported.name + "\": " + path + ": " + problem;
      return false;
    }
    d->images.push_back(std::move(image));
  }
  return true;
}

}  // namespace

std::string IsfPluginName(const std::string& base) {
  // A name of at most 16 characters passes unchanged.
  if (base.size() <= 16) return base;
  // The longest head of at most 16 characters that ends before a space, '_' or '-'.
  const std::string head = base.substr(0, 17);
  const size_t cut = head.find_last_of(" _-");
  // With no break, or only one at the very start, the name is cut hard at 16 rather than becoming
  // empty.
  if (cut == std::string::npos || cut == 0) return base.substr(0, 16);
  return head.substr(0, cut);
}

std::string DerivedId(const std::string& name) {
  // Uppercasing the hex digest makes the three hash characters come from 0-9 and A-F.
  std::string hash = Md5Hex(name);
  std::transform(hash.begin(), hash.end(), hash.begin(), [](char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
  // The first character is the name's first letter or digit in its own case, or 'I' when the name
  // has none. A name starting "glow" gives 'g' followed by the digest's first three characters.
  char first = 'I';
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      first = c;
      break;
    }
  }
  return std::string(1, first) + hash.substr(0, 3);
}

std::string ModuleFileName(const std::string& name) {
  std::string file;
  for (char c : name) {
    // Every other character is dropped, spaces and dots included, so "My Glow 2.0" gives
    // "MyGlow20". A name with none of these characters gives "".
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') file += c;
  }
  return file;
}

std::string PackFileName(const PackOptions& options, const PluginDescription& d) {
  // --file-name is taken as given, without filtering.
  if (!options.fileName.empty()) return options.fileName;
  const std::string file = ModuleFileName(d.name);
  // If the name filters to nothing, the shader's base name is filtered instead.
  return file.empty() ? ModuleFileName(BaseName(options.shader)) : file;
}

bool DescribeShader(const PackOptions& options, const std::string& text,
                    const PictureReader& pictures, PluginDescription* out, std::string* why) {
  PluginDescription d;
  const bool isf = IsIsfFile(options.shader, text);
  if (!(isf ? DescribeIsf(options, text, pictures, &d, why)
            : DescribePlain(options, text, &d, why)))
    return false;
  const std::string file = PackFileName(options, d);
  // Empty means no --file-name was given and both the name and the shader's base name filtered to
  // nothing.
  if (file.empty()) {
    *why = "no file name can be made of the name '" + d.name + "': give --file-name";
    return false;
  }
  // The module name is the lowercased file name: "MyGlow20" gives "myglow20". main uses it for the
  // Frei0r target, while the other targets keep the file name's case.
  std::transform(file.begin(), file.end(), std::back_inserter(d.moduleName), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  // DescriptionProblem runs last, so it sees the finished description, module name included.
  if (std::string problem = DescriptionProblem(d); !problem.empty()) {
    *why = problem;
    return false;
  }
  *out = std::move(d);
  return true;
}
