// A template module reads its description space from its own file, and a packed module may come
// from anywhere: the bytes go through what the module does at load (the space's header checks,
// the decoder, the plugin made of the description) and then through what hosts ask of the
// plugin (every parameter, a new instance's values). A refusal is an answer; a crash, a
// sanitizer report, a leak or a broken round trip is a finding.
//
// Input: one mode byte, then the space (64 bytes of header, then the payload). Random headers
// almost never pass the checksum, so the mode may have the harness mend the header first:
//   bit 0  the checksum of the bytes the length names
//   bit 1  version 1, and the length and capacity of every byte after the header
// Without those bits the header is read as given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kit/DescribedPlugin.h"
#include "kit/Description.h"
#include "kit/DescriptionSpace.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// What hosts read of a plugin and do with an instance of it.
void UsePlugin(const EffectDeclaration& plugin) {
  Check(plugin.id != nullptr && std::strlen(plugin.id) == 4);
  Check(plugin.name != nullptr && plugin.moduleName != nullptr);
  Check(plugin.minimumInputs >= 0 && plugin.minimumInputs <= plugin.maximumInputs &&
        plugin.maximumInputs <= 2);
  const uint32_t count = plugin.ParameterCount();
  for (uint32_t i = 0; i < count; ++i) {
    const ParameterDeclaration p = plugin.Parameter(i);
    Check(p.name != nullptr && std::strlen(p.name) <= 16);
    Check(p.defaultValue >= 0.0f && p.defaultValue <= 1.0f);
  }
  std::unique_ptr<EffectState> state(plugin.NewState());
  if (!state) return;
  for (uint32_t i = 0; i <= count; ++i) {
    // Hosts send any float: the values a host means and the ones it should not send.
    for (const float value : {0.0f, 1.0f, 0.37f, -1.0f, 2.5f, kInfinity, -kInfinity, kNaN}) {
      state->Set(i, value);
      state->Get(i);
      std::string text;
      state->DisplayText(i, &text);
    }
  }
  state->Values();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> space(data + 1, data + size);
  if (space.size() >= kSpaceHeaderSize) {
    const size_t room = space.size() - kSpaceHeaderSize;
    if (mode & 2) {
      WriteU32(&space[32], static_cast<uint32_t>(room));
      WriteU32(&space[36], kDescriptionVersion);
      WriteU32(&space[40], static_cast<uint32_t>(room));
    }
    if (mode & 1) {
      const size_t named = ReadU32(&space[40]);
      WriteU32(&space[44], Crc32(space.data() + kSpaceHeaderSize, named < room ? named : room));
    }
  }

  uint32_t length = 0;
  std::string why;
  const uint8_t* payload = SpacePayload(space.data(), space.size(), &length, &why);
  if (payload == nullptr) {
    Check(!why.empty());
    return 0;
  }
  Check(payload >= space.data() && length <= space.size() - kSpaceHeaderSize);

  PluginDescription description;
  if (!DecodeDescription(payload, length, &description, &why)) {
    Check(!why.empty());
    return 0;
  }
  // What was read is a valid description, and writing it gives bytes that read back the same.
  Check(DescriptionProblem(description).empty());
  const std::vector<uint8_t> written = EncodeDescription(description);
  PluginDescription again;
  Check(DecodeDescription(written.data(), written.size(), &again, &why));
  Check(EncodeDescription(again) == written);

  const std::unique_ptr<DescribedPlugin> plugin =
      DescribedPlugin::Make(std::move(description), &why);
  if (!plugin) {
    Check(!why.empty());
    return 0;
  }
  UsePlugin(plugin->Declaration());
  return 0;
}
