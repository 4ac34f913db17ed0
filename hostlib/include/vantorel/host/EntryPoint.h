// One plugin's plugMain, loaded from a module or linked in, with a typed call for every code.
// Calls answer the plugin's own result word; nothing here prints or throws.
#pragma once

#include <cstdint>
#include <string>

#include "abi/FreeFrame.h"
#include "vantorel/host/FloatBits.h"

namespace vantorel::host {

inline bool Failed(FFResult result) {
  return result == FF_FAIL;
}

// The 32-bit answer inside the result word (a count, a type code, float bits).
inline uint32_t Low32(FFResult result) {
  return static_cast<uint32_t>(result & 0xFFFFFFFFu);
}

class EntryPoint {
 public:
  explicit EntryPoint(FFPlugMainFunc plugMain = nullptr) : plugMain_(plugMain) {}

  FFPlugMainFunc function() const { return plugMain_; }
  explicit operator bool() const { return plugMain_ != nullptr; }

  // Raw calls: a value word, or the address of a host record.
  FFResult Call(uint32_t code, uint32_t value = 0, FFInstanceID id = 0) const {
    FFMixed input;
    input.PointerValue = nullptr;
    input.UIntValue = value;
    return plugMain_(code, input, id);
  }
  FFResult CallWith(uint32_t code, const void* record, FFInstanceID id = 0) const {
    FFMixed input;
    input.PointerValue = const_cast<void*>(record);
    return plugMain_(code, input, id);
  }

  // Identity (codes 0 and 13): the plugin's records, null when it answers none.
  const PluginInfoRecord* Info() const { return Record<PluginInfoRecord>(FF_GETINFO); }
  const ExtendedInfoRecord* ExtendedInfo() const {
    return Record<ExtendedInfoRecord>(FF_GETEXTENDEDINFO);
  }

  FFResult Initialise() const { return Call(FF_INITIALISE); }
  FFResult Deinitialise() const { return Call(FF_DEINITIALISE); }

  // Parameter list (codes 4, 5, 6, 15), answered without an instance.
  FFResult ParameterCount() const { return Call(FF_GETNUMPARAMETERS); }
  // The 16-byte name field; null for an undeclared index.
  const uint8_t* ParameterNameField(uint32_t index) const {
    const FFResult name = Call(FF_GETPARAMETERNAME, index);
    return Failed(name) ? nullptr : reinterpret_cast<const uint8_t*>(name);
  }
  FFResult ParameterDefault(uint32_t index) const { return Call(FF_GETPARAMETERDEFAULT, index); }
  FFResult ParameterType(uint32_t index) const { return Call(FF_GETPARAMETERTYPE, index); }
  FFResult Capability(uint32_t capability) const { return Call(FF_GETPLUGINCAPS, capability); }

  // Instance lifetime (codes 18 and 19); Instantiate answers the identifier or FF_FAIL.
  FFResult Instantiate(const ViewportRecord& viewport) const {
    return CallWith(FF_INSTANTIATEGL, &viewport);
  }
  FFResult Instantiate(uint32_t width, uint32_t height) const {
    const ViewportRecord viewport{0, 0, width, height};
    return Instantiate(viewport);
  }
  FFResult Deinstantiate(FFInstanceID id) const { return Call(FF_DEINSTANTIATEGL, 0, id); }

  // Parameter values (codes 8, 9, 7).
  FFResult SetFloat(FFInstanceID id, uint32_t index, float value) const {
    ParameterPair pair{};
    pair.index = index;
    pair.value.UIntValue = BitsOf(value);
    return CallWith(FF_SETPARAMETER, &pair, id);
  }
  FFResult SetText(FFInstanceID id, uint32_t index, const char* text) const {
    ParameterPair pair{};
    pair.index = index;
    pair.value.PointerValue = const_cast<char*>(text);
    return CallWith(FF_SETPARAMETER, &pair, id);
  }
  FFResult GetParameter(FFInstanceID id, uint32_t index) const {
    return Call(FF_GETPARAMETER, index, id);
  }
  float GetFloat(FFInstanceID id, uint32_t index) const {
    return FloatOf(Low32(GetParameter(id, index)));
  }
  // The plugin's display text; null when it has none.
  const char* DisplayText(FFInstanceID id, uint32_t index) const {
    const FFResult text = Call(FF_GETPARAMETERDISPLAY, index, id);
    return Failed(text) ? nullptr : reinterpret_cast<const char*>(text);
  }

  // Frames, time and inputs (codes 17, 20, 16).
  FFResult ProcessFrame(FFInstanceID id, const ProcessFrameRecord& frame) const {
    return CallWith(FF_PROCESSOPENGL, &frame, id);
  }
  FFResult ProcessFrame(FFInstanceID id, uint32_t hostFramebuffer, TextureRecord** inputs = nullptr,
                        uint32_t inputCount = 0) const {
    const ProcessFrameRecord frame{inputCount, inputs, hostFramebuffer};
    return ProcessFrame(id, frame);
  }
  FFResult SetTime(FFInstanceID id, double seconds) const {
    return CallWith(FF_SETTIME, &seconds, id);
  }
  FFResult InputStatus(FFInstanceID id, uint32_t input) const {
    return Call(FF_GETINPUTSTATUS, input, id);
  }

 private:
  template <typename T>
  const T* Record(uint32_t code) const {
    const FFResult address = Call(code);
    return Failed(address) ? nullptr : reinterpret_cast<const T*>(address);
  }

  FFPlugMainFunc plugMain_;
};

// A fixed-width name field as a host reads it: its bytes up to the first zero.
std::string FixedField(const uint8_t* field, size_t width);

}  // namespace vantorel::host
