// Where the compiled program keeps each uniform the frame feeds; -1 when it has none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UniformSlots {
  int32_t channel0;
  int32_t channel1;
  int32_t channel2;  // located, never fed
  int32_t channel3;  // located, never fed
  int32_t time;
  int32_t time2;
  int32_t date;
  int32_t channelTime;
  int32_t channelResolution;
  int32_t mouse;
  int32_t iResolution;
  int32_t iMouse;
  int32_t resolution;
  int32_t surfaceSize;
  int32_t but1;
  int32_t alphaMode;
  int32_t inputColour;
  // Shader sites' names beyond the mainImage convention's.
  int32_t iTime;
  int32_t timeDelta;
  int32_t frame;
  int32_t frameRate;
  int32_t sampleRate;
};

// Every slot empty: what a preparation starts its lookups from.
inline constexpr UniformSlots kNoUniforms{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

struct LookupRow {
  int32_t UniformSlots::*slot;
  const char* name;
};

// In order of preference: the first name the program has fills its slot.
inline constexpr LookupRow kLookup[] = {
    {&UniformSlots::channel0, "texture"},
    {&UniformSlots::channel0, "tex0"},
    {&UniformSlots::channel1, "tex1"},
    {&UniformSlots::channel0, "backbuffer"},
    {&UniformSlots::channel0, "bbuff"},
    {&UniformSlots::time, "time"},
    {&UniformSlots::time2, "time2"},
    {&UniformSlots::mouse, "mouse"},
    {&UniformSlots::resolution, "resolution"},
    {&UniformSlots::surfaceSize, "surfaceSize"},
    {&UniformSlots::but1, "but1"},
    {&UniformSlots::alphaMode, "alphaMode"},
    {&UniformSlots::channel0, "iChannel0"},
    {&UniformSlots::channel1, "iChannel1"},
    {&UniformSlots::channel2, "iChannel2"},
    {&UniformSlots::channel3, "iChannel3"},
    {&UniformSlots::iResolution, "iResolution"},
    {&UniformSlots::iMouse, "iMouse"},
    {&UniformSlots::time, "iGlobalTime"},
    {&UniformSlots::date, "iDate"},
    {&UniformSlots::channelTime, "iChannelTime[4]"},
    {&UniformSlots::channelTime, "iChannelTime[0]"},
    {&UniformSlots::channelTime, "iChannelTime[1]"},
    {&UniformSlots::channelTime, "iChannelTime[2]"},
    {&UniformSlots::channelTime, "iChannelTime[3]"},
    {&UniformSlots::channelResolution, "iChannelResolution[4]"},
    {&UniformSlots::channelResolution, "iChannelResolution[0]"},
    {&UniformSlots::channelResolution, "iChannelResolution[1]"},
    {&UniformSlots::channelResolution, "iChannelResolution[2]"},
    {&UniformSlots::channelResolution, "iChannelResolution[3]"},
    {&UniformSlots::inputColour, "inputColour"},
};
static_assert(sizeof(kLookup) / sizeof(kLookup[0]) == 31, "lookup rows");

// Shader sites' names beyond both conventions, asked only of a text that has the word: a
// program of either convention is prepared with the same calls as ever.
inline constexpr LookupRow kSiteLookup[] = {
    {&UniformSlots::iTime, "iTime"},
    {&UniformSlots::timeDelta, "iTimeDelta"},
    {&UniformSlots::frame, "iFrame"},
    {&UniformSlots::frameRate, "iFrameRate"},
    {&UniformSlots::sampleRate, "iSampleRate"},
};

// Every uniform name the frame feeds, as a program declares it ("iChannelTime", not
// "iChannelTime[0]"), each once: names a plugin's own parameters may not take.
std::vector<std::string> FedUniformNames();
