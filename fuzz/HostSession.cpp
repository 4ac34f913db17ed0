/*
 * Plays a fuzzer's bytes as a sequence of plugMain calls and checks each answer against the rule
 * for its code, stopping the run through FuzzFailure when one breaks. Run repeats Step, which
 * picks an action; each action builds its record in a member the session owns, calls the plugin
 * through plugin_, then checks the result. live_ holds the identifiers code 18 returned, and
 * PickId offers only those or 0, so Deinstantiate always finds its identifier. Counters cap the
 * costly instantiations and frames, and the virtual hooks let a subclass change the plugin's
 * surroundings around these calls.
 */
#include "HostSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads of answered texts go through here so that they are not optimised away.
volatile size_t sink = 0;

// Codes that act on an instance: Query treats any answer but FF_FAIL to one of these with
// identifier 0 as a failure.
bool NeedsInstance(uint32_t code) {
  switch (code) {
    case FF_GETPARAMETERDISPLAY:
    case FF_SETPARAMETER:
    case FF_GETPARAMETER:
    case FF_GETINPUTSTATUS:
    case FF_PROCESSOPENGL:
    case FF_DEINSTANTIATEGL:
    case FF_SETTIME:
      return true;
    default:
      return false;
  }
}

// Codes 0 to 20 count as handled except 3, 11, 12 and 14; for example, code 11 or code 24 must
// answer FF_FAIL.
bool Handled(uint32_t code) {
  return code <= 20 && code != 3 && code != 11 && code != 12 && code != 14;
}

// 32 characters hold "0x", the 16 hex digits of the largest value and the terminator.
std::string Hex(uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

void FuzzFailure(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

HostSession::HostSession(FuzzedInput& input, SessionLimits limits)
    : in_(input), limits_(std::move(limits)), textures_(64), entries_(64) {}

void HostSession::Run() {
  // The loop ends at maxSteps or when the bytes run out. Each Deinstantiate either erases the
  // identifier or aborts, so the cleanup loop always ends.
  for (size_t step = 0; step < limits_.maxSteps && !in_.Empty(); ++step) Step();
  while (!live_.empty()) Deinstantiate(live_.back());
  CallValue(FF_DEINITIALISE, 0, 0);
}

FFInstanceID HostSession::PickId() {
  const uint8_t choice = in_.Byte();
  // Bytes 0 to 15 always choose 0. Other bytes index by remainder: byte 200 with three live
  // identifiers gives live_[200 % 3], which is live_[2].
  if (live_.empty() || choice < 16) return 0;
  return live_[choice % live_.size()];
}

void HostSession::Step() {
  // Cases 4 and 5 both process a frame, giving frames twice the share of the other actions; 8
  // falls to SetTime.
  switch (in_.Below(9)) {
    case 0:
      RawCall();
      break;
    case 1:
      Instantiate();
      break;
    case 2:
      Deinstantiate(PickId());
      break;
    case 3:
      SetParameter(PickId());
      break;
    case 4:
    case 5:
      ProcessFrame(PickId());
      break;
    case 6: {
      static constexpr uint32_t kQueries[] = {0, 1, 2, 4, 5, 6, 7, 9, 10, 13, 15, 16};
      const uint32_t code = kQueries[in_.Below(sizeof kQueries / sizeof kQueries[0])];
      // The value is either any 32-bit word or a small one from 0 to 15, so index-like arguments
      // often hit real entries.
      const uint32_t value = in_.Flag() ? in_.Word() : in_.Below(16);
      Query(code, value, PickId());
      break;
    }
    case 7:
      Tweak();
      break;
    default:
      SetTime(PickId());
      break;
  }
}

FFResult HostSession::Call(uint32_t code, FFMixed input, FFInstanceID id) {
  return plugin_.function()(code, input, id);
}

FFResult HostSession::CallValue(uint32_t code, uint32_t value, FFInstanceID id) {
  return plugin_.Call(code, value, id);
}

FFResult HostSession::CallRecord(uint32_t code, const void* record, FFInstanceID id) {
  return plugin_.CallWith(code, record, id);
}

void HostSession::RawCall() {
  // Codes that take a record go to their builders, so every address passed is a record the session
  // owns; all other codes, including out-of-range ones, become plain queries.
  const uint32_t code = in_.Flag() ? in_.Word() : in_.Below(24);
  const FFInstanceID id = PickId();
  switch (code) {
    case FF_INSTANTIATEGL:
      Instantiate();
      break;
    case FF_DEINSTANTIATEGL:
      Deinstantiate(id);
      break;
    case FF_SETPARAMETER:
      SetParameter(id);
      break;
    case FF_PROCESSOPENGL:
      ProcessFrame(id);
      break;
    case FF_SETTIME:
      SetTime(id);
      break;
    default:
      Query(code, in_.Word(), id);
      break;
  }
}

void HostSession::Instantiate() {
  // One attempt in 16 passes no viewport. This runs before the limit check, so it counts against
  // neither limit.
  if (in_.Below(16) == 0) {
    // No viewport record: refused, and nothing is made.
    const FFResult result = CallRecord(FF_INSTANTIATEGL, nullptr, 0);
    if (result != FF_FAIL) FuzzFailure("code 18 without a viewport answered " + Hex(result));
    return;
  }
  // The counter goes up before the call, so refused instantiations still use up maxInstantiations.
  if (live_.size() >= limits_.maxLive || instantiations_ >= limits_.maxInstantiations) return;
  ++instantiations_;
  BuildViewport();
  const FFResult result = CallRecord(FF_INSTANTIATEGL, &viewport_, PickId());
  if (result == FF_FAIL) return;
  if (result == 0) FuzzFailure("code 18 answered identifier 0");
  // Only a live duplicate is a failure; an identifier may come back after its instance was
  // deinstantiated and erased.
  if (std::find(live_.begin(), live_.end(), result) != live_.end()) {
    FuzzFailure("code 18 answered a live identifier again: " + Hex(result));
  }
  live_.push_back(result);
  AfterInstantiate(result);
}

void HostSession::Deinstantiate(FFInstanceID id) {
  // The call is made before the identifier is checked, so the plugin also sees identifier 0. Any
  // non-zero identifier comes from live_, so it must succeed and find always locates it.
  const FFResult result = CallValue(FF_DEINSTANTIATEGL, 0, id);
  if (id == 0) {
    if (result != FF_FAIL) FuzzFailure("code 19 with identifier 0 answered " + Hex(result));
    return;
  }
  if (result != FF_SUCCESS) FuzzFailure("code 19 answered " + Hex(result));
  live_.erase(std::find(live_.begin(), live_.end(), id));
}

void HostSession::SetParameter(FFInstanceID id) {
  pair_ = ParameterPair{};
  // The index is either 0 to 12 or any 32-bit word.
  pair_.index = in_.Flag() ? in_.Below(13) : in_.Word();
  const uint8_t kind = in_.Below(8);
  if (kind == 0) {
    // A text value on whatever the parameter is.
    const size_t length = in_.Below(40);
    text_.clear();
    // OR-ing with 1 makes every character non-zero, so the text's length is exactly length. text_
    // is a member, so the pointer stays valid for the whole call.
    for (size_t i = 0; i < length; ++i) text_.push_back(static_cast<char>(in_.Byte() | 1));
    pair_.value.PointerValue = const_cast<char*>(text_.c_str());
  } else {
    pair_.value.PointerValue = nullptr;
    pair_.value.UIntValue = in_.FloatBits();
  }
  // One call in 32 passes no record. Only identifier 0 has an expected answer here.
  const FFResult result = CallRecord(FF_SETPARAMETER, in_.Below(32) == 0 ? nullptr : &pair_, id);
  if (id == 0 && result != FF_FAIL) {
    FuzzFailure("code 8 with identifier 0 answered " + Hex(result));
  }
}

void HostSession::ProcessFrame(FFInstanceID id) {
  // frames_ counts every attempt, including those with no record or identifier 0.
  if (frames_ >= limits_.maxFrames) return;
  ++frames_;
  const bool noRecord = in_.Below(32) == 0;
  if (!noRecord) BuildFrame();
  // The hooks run on every path, so AfterFrame also sees refused frames.
  BeforeFrame();
  const FFResult result = CallRecord(FF_PROCESSOPENGL, noRecord ? nullptr : &frame_, id);
  if ((id == 0 || noRecord) && result != FF_FAIL) {
    FuzzFailure("code 17 without an instance or record answered " + Hex(result));
  }
  AfterFrame(id, result);
}

void HostSession::SetTime(FFInstanceID id) {
  uint64_t bits = 0;
  // The eight bytes are put together low byte first and then copied bit for bit, so any double,
  // NaN and infinities included, reaches the plugin.
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(in_.Byte()) << (8 * i);
  std::memcpy(&time_, &bits, sizeof time_);
  const bool noRecord = in_.Below(8) == 0;
  const FFResult result = CallRecord(FF_SETTIME, noRecord ? nullptr : &time_, id);
  if ((id == 0 || noRecord) && result != FF_FAIL) {
    FuzzFailure("code 20 without an instance or record answered " + Hex(result));
  }
}

void HostSession::Query(uint32_t code, uint32_t value, FFInstanceID id) {
  const FFResult result = CallValue(code, value, id);
  if (!Handled(code) && result != FF_FAIL) {
    FuzzFailure("unhandled code " + Hex(code) + " answered " + Hex(result));
  }
  if (NeedsInstance(code) && id == 0 && result != FF_FAIL) {
    FuzzFailure("code " + std::to_string(code) + " with identifier 0 answered " + Hex(result));
  }
  // Code 2 can arrive mid-run through a query; it must succeed, and live_ is left as it is.
  if (code == FF_DEINITIALISE && result != FF_SUCCESS) {
    FuzzFailure("code 2 answered " + Hex(result));
  }
  CheckAnswer(code, result);
}

// Reads what an address-valued answer points to, as a host would.
void HostSession::CheckAnswer(uint32_t code, FFResult result) {
  // Reading through the answer lets the sanitizers report an address that points nowhere valid.
  // Both records are copied whole, and the strings they name must be terminated.
  switch (code) {
    case FF_GETINFO: {
      if (result == 0 || result == FF_FAIL) FuzzFailure("code 0 answered " + Hex(result));
      PluginInfoRecord info;
      std::memcpy(&info, reinterpret_cast<const void*>(result), sizeof info);
      sink = sink + info.pluginType;
      break;
    }
    case FF_GETEXTENDEDINFO: {
      if (result == 0 || result == FF_FAIL) FuzzFailure("code 13 answered " + Hex(result));
      ExtendedInfoRecord extended;
      std::memcpy(&extended, reinterpret_cast<const void*>(result), sizeof extended);
      if (extended.description != nullptr) sink = sink + std::strlen(extended.description);
      if (extended.about != nullptr) sink = sink + std::strlen(extended.about);
      break;
    }
    case FF_GETPARAMETERNAME:
      if (result != 0) {
        char name[16];
        // Exactly 16 bytes are read whether or not a terminator comes first.
        std::memcpy(name, reinterpret_cast<const void*>(result), sizeof name);
        sink = sink + static_cast<unsigned char>(name[15]);
      }
      break;
    case FF_GETPARAMETERDISPLAY:
      if (result != 0 && result != FF_FAIL) {
        sink = sink + std::strlen(reinterpret_cast<const char*>(result));
      }
      break;
    default:
      break;
  }
}

void HostSession::BuildViewport() {
  viewport_.x = in_.Flag() ? in_.Word() : 0;
  viewport_.y = in_.Flag() ? in_.Word() : 0;
  viewport_.width = in_.Size(4096);
  viewport_.height = in_.Size(4096);
}

uint32_t HostSession::PictureSize() {
  uint32_t size = in_.Size(300);
  const uint32_t fold = limits_.foldPicturesAbove;
  // Sizes a real context would accept (up to its texture limit) stay small.
  if (fold != 0 && size > fold && size <= 16384) size %= fold;
  return size;
}

void HostSession::BuildTexture(TextureRecord& texture) {
  texture.width = PictureSize();
  texture.height = PictureSize();
  switch (in_.Below(5)) {
    case 0:  // the allocation is the picture
      texture.hardwareWidth = texture.width;
      texture.hardwareHeight = texture.height;
      break;
    case 1:  // a larger allocation
      texture.hardwareWidth = texture.width + in_.Below(200);
      texture.hardwareHeight = texture.height + in_.Below(200);
      break;
    case 2:  // an allocation smaller than the picture
      // The divisor is 1 to 8: a width of 100 with a draw of 3 gives 25.
      texture.hardwareWidth = texture.width / (1 + in_.Below(8));
      texture.hardwareHeight = texture.height / (1 + in_.Below(8));
      break;
    case 3:  // a zero side
      texture.hardwareWidth = in_.Flag() ? 0 : texture.width;
      texture.hardwareHeight = in_.Flag() ? 0 : texture.height;
      break;
    default:
      texture.hardwareWidth = in_.Size(1024);
      texture.hardwareHeight = in_.Size(1024);
      break;
  }
  const std::vector<uint32_t>& handles = limits_.textureHandles;
  const uint32_t choice = in_.Byte();
  // With no handles, or a byte below 32, the handle is 0; otherwise the handle is chosen by
  // remainder.
  texture.handle = handles.empty() || choice < 32 ? 0 : handles[choice % handles.size()];
}

void HostSession::BuildFrame() {
  // The reset clears the previous frame's fields. entries_ past count keep stale pointers, but
  // count bounds what the record names.
  frame_ = ProcessFrameRecord{};
  const uint8_t countKind = in_.Byte();
  // Bytes below 200 give 0 to 3 inputs, and bytes 200 to 255 give 8 to 63. Both ranges stay inside
  // the 64 slots of textures_ and entries_.
  uint32_t count = countKind < 200 ? countKind % 4 : countKind % static_cast<uint32_t>(64);
  for (uint32_t i = 0; i < count; ++i) {
    // About one entry in six is a null pointer.
    if (in_.Below(6) == 0) {
      entries_[i] = nullptr;
    } else {
      BuildTexture(textures_[i]);
      entries_[i] = &textures_[i];
    }
  }
  frame_.inputCount = count;
  // A count with no array breaks the record's contract; the plugin must still survive it.
  frame_.inputTextures = count > 0 && in_.Below(16) == 0 ? nullptr : entries_.data();
  const std::vector<uint32_t>& framebuffers = limits_.hostFramebuffers;
  if (framebuffers.empty()) {
    frame_.hostFramebuffer = in_.Flag() ? 0 : in_.Word();
  } else {
    const uint32_t choice = in_.Byte();
    // Bytes below 64 name framebuffer 0; other bytes choose a listed framebuffer by remainder.
    frame_.hostFramebuffer = choice < 64 ? 0 : framebuffers[choice % framebuffers.size()];
  }
}
