// The reserved space of a template module and the plugin it describes once packed. The packer
// finds the space by its marker in a copy of the module's file and writes a description there.
#include <exception>
#include <new>
#include <string>

#include "kit/DescribedPlugin.h"
#include "kit/DescriptionSpace.h"

namespace {

struct Space {
  DescriptionSpaceHeader header;
  uint8_t payload[kSpaceCapacity];
};

// In the module's file, not in zeroed memory: the packer writes into the file's bytes. Its
// header says "empty"; the payload is zeros.
alignas(64) const Space space = {
    {{'V', 'A', 'N', 'T', 'O', 'R', 'E', 'L', ':', 'D', 'E', 'S', 'C', 'R', 'I', 'P',
      'T', 'I', 'O', 'N', '-', 'S', 'P', 'A', 'C', 'E', ':', '1', '.', '0', ':', '\0'},
     kSpaceCapacity,
     0,
     0,
     0,
     {}},
    {}};
static_assert(sizeof(Space) == kSpaceHeaderSize + kSpaceCapacity, "no padding in the space");

// The space's address as the compiler cannot see through: it must read the bytes the packer
// wrote, not the zeros it was given.
const uint8_t* SpaceBytes() {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&space);
  __asm__ volatile("" : "+r"(bytes));
  return bytes;
}

struct Carried {
  std::unique_ptr<DescribedPlugin> plugin;
  std::string why;
};

Carried Read() {
  Carried carried;
  try {
    uint32_t length = 0;
    const uint8_t* payload = SpacePayload(SpaceBytes(), sizeof(Space), &length, &carried.why);
    if (payload == nullptr) return carried;
    PluginDescription description;
    if (!DecodeDescription(payload, length, &description, &carried.why)) {
      carried.why = "its description is damaged: " + carried.why;
      return carried;
    }
    carried.plugin = DescribedPlugin::Make(std::move(description), &carried.why);
  } catch (const std::bad_alloc&) {
    carried.plugin.reset();
    carried.why = "out of memory reading its description";
  } catch (const std::exception& error) {
    // This runs while a host loads the module: nothing may escape into the host.
    carried.plugin.reset();
    carried.why = std::string("its description makes no plugin: ") + error.what();
  }
  return carried;
}

}  // namespace

const EffectDeclaration* CarriedPlugin(std::string* why) {
  static const Carried carried = Read();
  if (why != nullptr) *why = carried.why;
  return carried.plugin ? &carried.plugin->Declaration() : nullptr;
}

const EffectDeclaration* PluginDeclaration(std::string* why) {
  return CarriedPlugin(why);
}
