// The payload is a list of records: a one-byte tag, a four-byte length, that many bytes. Numbers
// are little-endian, floats their IEEE-754 bits, texts UTF-8 without a terminating zero. A
// record's tag says what it holds; parameters and images repeat in host order. A record of fixed
// size must have exactly that size: the writer makes no other, so spare bytes mean damage.
#include "kit/Description.h"

#include <cmath>
#include <cstring>

#include "kit/DescriptionSpace.h"

namespace {

// Each tag is also a bit in DecodeDescription's 32-bit seen mask, so a new single record needs a
// tag below 32; kParameter and kImage may repeat and take no bit.
enum Tag : uint8_t {
  kProgram = 1,      // u8 DescribedProgram
  kId = 2,           // text
  kName = 3,         // text
  kModuleName = 4,   // text
  kVersion = 5,      // u32 major, u32 minor
  kKind = 6,         // u8 EffectKind
  kInputs = 7,       // u32 minimum, u32 maximum
  kDescription = 8,  // text
  kAbout = 9,        // text
  kParameter = 10,   // u8 switch, f32 default, f32 low, f32 high, u32 n, uniform[n], label
  kTimeSpeed = 11,   // f32 default, label
  kFragment = 12,    // text
  kVertex = 13,      // text
  kImage = 14,       // u32 width, u32 height, u32 n, name[n], rgba[width * height * 4]
};

// Bounds a reader holds anything to, so that a damaged length cannot ask for the machine.
constexpr uint32_t kMostParameters = 256;
constexpr uint32_t kMostImages = 64;
constexpr uint32_t kLargestImageSide = 16384;
// Counted in bytes by size(), so a UTF-8 label with multi-byte characters holds fewer than 16
// characters.
constexpr size_t kLongestLabel = 16;

// memcpy moves the bits unchanged, so a float survives encoding and decoding exactly, NaN and
// infinities included; the checks that refuse those come later.
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float BitsFloat(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Builds the payload. Begin writes the tag and four placeholder bytes; End fills them with the
// count of bytes written since. Only one record can be open, and every Begin needs its End before
// the next.
class Writer {
 public:
  void Begin(Tag tag) {
    bytes.push_back(tag);
    // An offset rather than a pointer: writes into the record may reallocate bytes.
    lengthAt = bytes.size();
    bytes.resize(bytes.size() + 4);
  }
  void End() {
    // Begin(kVersion) on an empty buffer leaves 5 bytes with lengthAt 1; two U32 bring it to 13,
    // and End stores 13 - 1 - 4 = 8.
    WriteU32(bytes.data() + lengthAt, static_cast<uint32_t>(bytes.size() - lengthAt - 4));
  }
  void U8(uint8_t value) { bytes.push_back(value); }
  void U32(uint32_t value) {
    uint8_t at[4];
    WriteU32(at, value);
    bytes.insert(bytes.end(), at, at + 4);
  }
  void F32(float value) { U32(FloatBits(value)); }
  void Bytes(const void* data, size_t size) {
    const auto* from = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + size);
  }
  // A whole record of raw text bytes, with no terminator: the record's length gives the size.
  void Text(Tag tag, const std::string& text) {
    Begin(tag);
    Bytes(text.data(), text.size());
    End();
  }

  std::vector<uint8_t> bytes;

 private:
  size_t lengthAt = 0;
};

// A record's bytes, read front to back; any read past its end fails the record.
class Reader {
 public:
  // DecodeDescription uses one Reader over the whole payload to step between records, and a fresh
  // one bounded by each record's length, so a field can never read into the next record.
  Reader(const uint8_t* data, size_t size) : at(data), end(data + size) {}
  bool U8(uint8_t* value) {
    if (end - at < 1) return false;
    *value = *at++;
    return true;
  }
  bool U32(uint32_t* value) {
    if (end - at < 4) return false;
    *value = ReadU32(at);
    at += 4;
    return true;
  }
  bool F32(float* value) {
    uint32_t bits = 0;
    if (!U32(&bits)) return false;
    *value = BitsFloat(bits);
    return true;
  }
  bool Text(size_t size, std::string* text) {
    if (static_cast<size_t>(end - at) < size) return false;
    text->assign(reinterpret_cast<const char*>(at), size);
    at += size;
    return true;
  }
  // Past size bytes, which the caller has checked are there.
  void Skip(size_t size) { at += size; }
  size_t Left() const { return static_cast<size_t>(end - at); }
  const uint8_t* Here() const { return at; }

 private:
  const uint8_t* at;
  const uint8_t* end;
};

// The texts later reach the declarations through c_str(), where a zero byte inside would cut them
// short.
bool HasZero(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

std::string LabelProblem(const std::string& what, const std::string& label) {
  if (label.empty() || label.size() > kLongestLabel || HasZero(label))
    return what + " \"" + label + "\" must have 1 to 16 characters";
  return "";
}

}  // namespace

// For example "_a1" passes, while "1a", "a-b" and an empty text fail.
bool IsGlslName(const std::string& text) {
  if (text.empty() || text.size() > 64) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

// Checks run in order and the first failure is returned. Kind and inputs are judged only for a
// plain program; an ISF program must carry no parameters or time speed, since its file declares
// them.
std::string DescriptionProblem(const PluginDescription& d) {
  if (d.id.size() != 4 || HasZero(d.id)) return "the ID must be exactly 4 characters";
  if (std::string why = LabelProblem("the name", d.name); !why.empty()) return why;
  if (d.moduleName.empty() || HasZero(d.moduleName) ||
      d.moduleName.find_first_of("/\\") != std::string::npos)
    return "the module name is empty or not a file name";
  if (HasZero(d.description) || HasZero(d.about)) return "a text holds a zero byte";
  if (d.fragment.empty() || HasZero(d.fragment) || HasZero(d.vertex))
    return "the program text is empty or holds a zero byte";
  if (d.program == DescribedProgram::Plain) {
    if (d.minimumInputs < 0 || d.minimumInputs > d.maximumInputs || d.maximumInputs > 2)
      return "the inputs must be 0 to 2, the minimum not above the maximum";
    if (d.kind == EffectKind::Source && d.maximumInputs != 0) return "a source takes no input";
  } else if (!d.parameters.empty() || d.hasTimeSpeed) {
    return "an ISF file declares its own parameters";
  }
  if (d.parameters.size() > kMostParameters) return "more than 256 parameters";
  // Duplicates are found by comparing with every earlier uniform; with at most 256 parameters that
  // is at most 32640 comparisons.
  for (size_t i = 0; i < d.parameters.size(); ++i) {
    const DescribedParameter& p = d.parameters[i];
    if (!IsGlslName(p.uniform)) return "parameter uniform \"" + p.uniform + "\" is no GLSL name";
    for (size_t j = 0; j < i; ++j) {
      if (d.parameters[j].uniform == p.uniform)
        return "uniform \"" + p.uniform + "\" is declared twice";
    }
    if (std::string why = LabelProblem("the label of " + p.uniform, p.label); !why.empty())
      return why;
    // Written as a negation so that a NaN default, which fails every comparison, is refused too.
    if (!(p.defaultValue >= 0.0f && p.defaultValue <= 1.0f))
      return "the default of " + p.uniform + " is outside 0 to 1";
    // Only an equal low and high is refused; a low above the high passes these checks.
    if (!std::isfinite(p.low) || !std::isfinite(p.high) || p.low == p.high)
      return "the range of " + p.uniform + " is empty or not finite";
  }
  if (d.hasTimeSpeed) {
    if (std::string why = LabelProblem("the time speed label", d.timeSpeedLabel); !why.empty())
      return why;
    if (!(d.timeSpeedDefault >= 0.0f && d.timeSpeedDefault <= 1.0f))
      return "the time speed default is outside 0 to 1";
  }
  if (d.images.size() > kMostImages) return "more than 64 imported pictures";
  for (const DescribedImage& image : d.images) {
    if (image.name.empty() || HasZero(image.name)) return "an imported picture has no name";
    // The side limits are tested first, so the product is reached only for sides up to 16384, at
    // most 16384 times 16384 times 4 bytes.
    if (image.width == 0 || image.height == 0 || image.width > kLargestImageSide ||
        image.height > kLargestImageSide ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
      return "the imported picture \"" + image.name + "\" has no valid size";
  }
  return "";
}

// Writes records in a fixed order, though the reader accepts any. Kind, inputs, description and
// about are written only for a plain program, and the vertex text only when there is one. Values
// are not checked here.
std::vector<uint8_t> EncodeDescription(const PluginDescription& d) {
  Writer w;
  w.Begin(kProgram);
  w.U8(static_cast<uint8_t>(d.program));
  w.End();
  w.Text(kId, d.id);
  w.Text(kName, d.name);
  w.Text(kModuleName, d.moduleName);
  w.Begin(kVersion);
  w.U32(d.versionMajor);
  w.U32(d.versionMinor);
  w.End();
  if (d.program == DescribedProgram::Plain) {
    w.Begin(kKind);
    w.U8(static_cast<uint8_t>(d.kind));
    w.End();
    w.Begin(kInputs);
    w.U32(static_cast<uint32_t>(d.minimumInputs));
    w.U32(static_cast<uint32_t>(d.maximumInputs));
    w.End();
    w.Text(kDescription, d.description);
    w.Text(kAbout, d.about);
  }
  for (const DescribedParameter& p : d.parameters) {
    w.Begin(kParameter);
    w.U8(p.isSwitch ? 1 : 0);
    w.F32(p.defaultValue);
    w.F32(p.low);
    w.F32(p.high);
    // The uniform carries its length so the reader can split it from the label, which takes the
    // rest of the record. For uniform "speed" and label "Speed" the record holds 1 + 4 + 4 + 4 + 4
    // + 5 + 5 = 27 bytes.
    w.U32(static_cast<uint32_t>(p.uniform.size()));
    w.Bytes(p.uniform.data(), p.uniform.size());
    w.Bytes(p.label.data(), p.label.size());
    w.End();
  }
  if (d.hasTimeSpeed) {
    w.Begin(kTimeSpeed);
    w.F32(d.timeSpeedDefault);
    w.Bytes(d.timeSpeedLabel.data(), d.timeSpeedLabel.size());
    w.End();
  }
  w.Text(kFragment, d.fragment);
  if (!d.vertex.empty()) w.Text(kVertex, d.vertex);
  for (const DescribedImage& image : d.images) {
    w.Begin(kImage);
    w.U32(image.width);
    w.U32(image.height);
    w.U32(static_cast<uint32_t>(image.name.size()));
    w.Bytes(image.name.data(), image.name.size());
    w.Bytes(image.rgba.data(), image.rgba.size());
    w.End();
  }
  return std::move(w.bytes);
}

// Three stages: split the payload into records and parse each into d, then require the single
// records every description needs, then apply DescriptionProblem to the values. *out is assigned
// only after all pass, so on failure it is left as it was.
bool DecodeDescription(const uint8_t* data, size_t size, PluginDescription* out, std::string* why) {
  PluginDescription d;
  Reader records(data, size);
  uint32_t seen = 0;  // which single records were read, by tag bit
  while (records.Left() > 0) {
    uint8_t tag = 0;
    uint32_t length = 0;
    // The length is checked against what is left before Skip, which trusts it.
    if (!records.U8(&tag) || !records.U32(&length) || length > records.Left()) {
      *why = "a record runs past the description's end";
      return false;
    }
    Reader r(records.Here(), length);
    records.Skip(length);
    const bool repeats = tag == kParameter || tag == kImage;
    // The tag < 32 test keeps the shift in range; a tag of 32 or more takes no bit and is refused
    // by the default case.
    if (tag < 32 && !repeats) {
      if (seen & (1u << tag)) {
        *why = "record " + std::to_string(tag) + " appears twice";
        return false;
      }
      seen |= 1u << tag;
    }
    bool ok = true;
    switch (tag) {
      case kProgram: {
        uint8_t program = 0;
        ok = r.U8(&program) && program <= 1 && r.Left() == 0;
        d.program = static_cast<DescribedProgram>(program);
        break;
      }
      case kId:
        // A text takes the record's whole length, so no bytes are left over.
        ok = r.Text(length, &d.id);
        break;
      case kName:
        ok = r.Text(length, &d.name);
        break;
      case kModuleName:
        ok = r.Text(length, &d.moduleName);
        break;
      case kDescription:
        ok = r.Text(length, &d.description);
        break;
      case kAbout:
        ok = r.Text(length, &d.about);
        break;
      case kFragment:
        ok = r.Text(length, &d.fragment);
        break;
      case kVertex:
        ok = r.Text(length, &d.vertex);
        break;
      case kVersion:
        ok = r.U32(&d.versionMajor) && r.U32(&d.versionMinor) && r.Left() == 0;
        break;
      case kKind: {
        uint8_t kind = 0;
        ok = r.U8(&kind) && kind <= 1 && r.Left() == 0;
        d.kind = static_cast<EffectKind>(kind);
        break;
      }
      case kInputs: {
        uint32_t low = 0;
        uint32_t high = 0;
        // Read unsigned, so no negative count can arrive; whether the minimum is above the maximum
        // is left to DescriptionProblem.
        ok = r.U32(&low) && r.U32(&high) && low <= 2 && high <= 2 && r.Left() == 0;
        d.minimumInputs = static_cast<int32_t>(low);
        d.maximumInputs = static_cast<int32_t>(high);
        break;
      }
      case kParameter: {
        DescribedParameter p;
        uint8_t isSwitch = 0;
        uint32_t uniformLength = 0;
        // The count is tested before anything is read, so a 257th parameter record fails as
        // malformed.
        ok = d.parameters.size() < kMostParameters && r.U8(&isSwitch) && isSwitch <= 1 &&
             r.F32(&p.defaultValue) && r.F32(&p.low) && r.F32(&p.high) && r.U32(&uniformLength) &&
             r.Text(uniformLength, &p.uniform) && r.Text(r.Left(), &p.label);
        p.isSwitch = isSwitch == 1;
        d.parameters.push_back(std::move(p));
        break;
      }
      case kTimeSpeed:
        d.hasTimeSpeed = true;
        ok = r.F32(&d.timeSpeedDefault) && r.Text(r.Left(), &d.timeSpeedLabel);
        break;
      case kImage: {
        DescribedImage image;
        uint32_t nameLength = 0;
        // The pixel bytes must fill exactly the rest of the record: a 2 by 3 picture needs 24.
        // Sides are bounded before the product, which is taken in size_t; a zero side passes here
        // and is refused by DescriptionProblem.
        ok = d.images.size() < kMostImages && r.U32(&image.width) && r.U32(&image.height) &&
             r.U32(&nameLength) && r.Text(nameLength, &image.name) &&
             image.width <= kLargestImageSide && image.height <= kLargestImageSide &&
             r.Left() == static_cast<size_t>(image.width) * image.height * 4;
        if (ok) image.rgba.assign(r.Here(), r.Here() + r.Left());
        d.images.push_back(std::move(image));
        break;
      }
      default:
        *why = "record " + std::to_string(tag) + " is of no kind this format knows";
        return false;
    }
    if (!ok) {
      *why = "record " + std::to_string(tag) + " is malformed";
      return false;
    }
  }
  // ISF descriptions omit kind and inputs, so those two are required only for a plain program,
  // below.
  for (const Tag required : {kProgram, kId, kName, kModuleName, kVersion, kFragment}) {
    if (!(seen & (1u << required))) {
      *why = "record " + std::to_string(required) + " is missing";
      return false;
    }
  }
  if (d.program == DescribedProgram::Plain && !(seen & (1u << kKind) && seen & (1u << kInputs))) {
    *why = "a plain program's kind or inputs are missing";
    return false;
  }
  // Values are checked only once every record is read, since rules such as the ISF one span
  // several records.
  if (std::string problem = DescriptionProblem(d); !problem.empty()) {
    *why = problem;
    return false;
  }
  *out = std::move(d);
  return true;
}
