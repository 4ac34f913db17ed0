// One frame: inputs, time, phases, date, uniform uploads, the quad and the restores.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/EffectCore.h"
#include "core/FloatConversion.h"
#include "core/PhaseReduction.h"
#include "core/TexturedQuad.h"
#include "gl/OpenGL.h"

namespace {

// No OpenGL implementation holds a wider 2D texture: a larger picture is a broken record, and
// some drivers crash on such a size instead of refusing it.
constexpr uint32_t kLargestTextureSide = 65536;

}  // namespace

// Inputs 0 and 1 as taken this frame; handle 0: not taken.
struct EffectCore::FrameInputs {
  TextureInput records[2] = {};

  bool Has(uint32_t i) const { return records[i].handle != 0; }
};

namespace {

// What an upload row sends: the core's state, this frame's inputs and the pattern's values.
struct UploadContext {
  FFGLExtensionTable& gl;
  const bool* hasInput;  // inputs 0 and 1
  const PatternValues& values;
  float time;
  float time2;
  float viewportWidth;
  float viewportHeight;
  float* mouseVector;             // written by the rows that send it
  float (*channelResolution)[3];  // likewise
  const float* date;
  const float* channelTime;
  int32_t frame;
  float timeDelta;
};

// Shader sites give no audio; a program that asks gets the common rate.
constexpr float kSampleRate = 44100.0f;

struct UploadRow {
  int32_t UniformSlots::*slot;
  void (*upload)(GLint location, UploadContext& c);
};

// In upload order; a row runs only when the program has its uniform.
constexpr UploadRow kUploads[] = {
    {&UniformSlots::channel0,
     [](GLint location, UploadContext& c) {
       if (c.hasInput[0]) c.gl.glUniform1iARB(location, 0);
     }},
    {&UniformSlots::channel1,
     [](GLint location, UploadContext& c) {
       if (c.hasInput[1]) c.gl.glUniform1iARB(location, 1);
     }},
    {&UniformSlots::time,
     [](GLint location, UploadContext& c) { c.gl.glUniform1fARB(location, c.time); }},
    {&UniformSlots::time2,
     [](GLint location, UploadContext& c) { c.gl.glUniform1fARB(location, c.time2); }},
    {&UniformSlots::resolution,
     [](GLint location, UploadContext& c) {
       c.gl.glUniform2fARB(location, c.viewportWidth, c.viewportHeight);
     }},
    {&UniformSlots::mouse,
     [](GLint location, UploadContext& c) {
       float* mouse = c.mouseVector;
       mouse[0] = c.values.mouse[0];
       mouse[1] = c.values.mouse[1];
       c.gl.glUniform2fARB(location, mouse[0], mouse[1]);
     }},
    {&UniformSlots::surfaceSize,
     [](GLint location, UploadContext& c) {
       float* mouse = c.mouseVector;
       mouse[2] = c.values.mouse[2] * c.viewportWidth;
       mouse[3] = c.values.mouse[3] * c.viewportHeight;
       c.gl.glUniform2fARB(location, mouse[2], mouse[3]);
     }},
    {&UniformSlots::but1,
     [](GLint location, UploadContext& c) { c.gl.glUniform1iARB(location, c.values.but1); }},
    {&UniformSlots::alphaMode,
     [](GLint location, UploadContext& c) { c.gl.glUniform1fARB(location, c.values.alphaMode); }},
    {&UniformSlots::iMouse,
     [](GLint location, UploadContext& c) {
       float* mouse = c.mouseVector;
       mouse[0] = c.values.mouse[0] * c.viewportWidth;
       mouse[1] = c.values.mouse[1] * c.viewportHeight;
       mouse[2] = c.values.mouse[2] * c.viewportWidth;
       mouse[3] = c.values.mouse[3] * c.viewportHeight;
       c.gl.glUniform4fARB(location, mouse[0], mouse[1], mouse[2], mouse[3]);
     }},
    {&UniformSlots::iResolution,
     [](GLint location, UploadContext& c) {
       c.gl.glUniform3fARB(location, c.viewportWidth, c.viewportHeight, 1.0f);
     }},
    {&UniformSlots::channelResolution,
     [](GLint location, UploadContext& c) {
       // Channels 2 and 3 are never fed and report the viewport.
       for (int entry = 2; entry < 4; ++entry) {
         c.channelResolution[entry][0] = c.viewportWidth;
         c.channelResolution[entry][1] = c.viewportHeight;
         c.channelResolution[entry][2] = 1.0f;
       }
       c.gl.glUniform3fvARB(location, 4, &c.channelResolution[0][0]);
     }},
    {&UniformSlots::date,
     [](GLint location, UploadContext& c) {
       const float* date = c.date;
       c.gl.glUniform4fARB(location, date[0], date[1], date[2], date[3]);
     }},
    {&UniformSlots::channelTime,
     [](GLint location, UploadContext& c) { c.gl.glUniform1fvARB(location, 4, c.channelTime); }},
    {&UniformSlots::inputColour,
     [](GLint location, UploadContext& c) {
       const float* colour = c.values.inputColour;
       c.gl.glUniform4fARB(location, colour[0], colour[1], colour[2], colour[3]);
     }},
    {&UniformSlots::iTime,
     [](GLint location, UploadContext& c) { c.gl.glUniform1fARB(location, c.time); }},
    {&UniformSlots::timeDelta,
     [](GLint location, UploadContext& c) { c.gl.glUniform1fARB(location, c.timeDelta); }},
    {&UniformSlots::frame,
     [](GLint location, UploadContext& c) { c.gl.glUniform1iARB(location, c.frame); }},
    {&UniformSlots::frameRate,
     [](GLint location, UploadContext& c) {
       // The rate of the last step; 0 while there is none.
       c.gl.glUniform1fARB(location, c.timeDelta > 0.0f ? 1.0f / c.timeDelta : 0.0f);
     }},
    {&UniformSlots::sampleRate,
     [](GLint location, UploadContext& c) { c.gl.glUniform1fARB(location, kSampleRate); }},
};
constexpr size_t kUploadCount = sizeof(kUploads) / sizeof(kUploads[0]);
static_assert(kUploadCount == 20, "upload rows");

// Walks the rows unrolled, so that each row's function is a direct call the compiler inlines.
template <size_t... Row>
void UploadRows(const UniformSlots& slots, UploadContext& context, std::index_sequence<Row...>) {
  const auto run = [&](const UploadRow& row) {
    const int32_t location = slots.*row.slot;
    if (location >= 0) row.upload(location, context);
  };
  (run(kUploads[Row]), ...);
}

}  // namespace

bool EffectCore::SamplesInput(uint32_t input) const {
  if (!shaderReady || input > 1) return false;
  return (input == 0 ? uniforms.channel0 : uniforms.channel1) >= 0;
}

void EffectCore::Draw(const FrameRequest& frame, const PatternValues& values) {
  if (!shaderReady) return;

  ReadViewport();
  FrameInputs inputs;
  TakeInputs(frame, inputs);
  AdvancePhases(values);
  StepFrameTime();
  ReadDate();
  shader.Bind();
  Upload(inputs, values);
  UploadNamed(values);
  if (passes != nullptr) {
    DrawPasses(inputs, frame.hostFramebuffer, values);
  } else {
    Draw(inputs);
  }
  shader.Unbind();
  // Counts up to the largest int a program can be sent, and stays there.
  if (framesDrawn < INT32_MAX) ++framesDrawn;
}

void EffectCore::ReadViewport() {
  GLfloat viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glGetFloatv(GL_VIEWPORT, viewport);
  viewportWidth = viewport[2];
  viewportHeight = viewport[3];
}

void EffectCore::TakeInputs(const FrameRequest& frame, FrameInputs& inputs) {
  const int32_t slots[2] = {uniforms.channel0, uniforms.channel1};
  if (slots[0] < 0 && slots[1] < 0) return;
  for (uint32_t i = 0; i < 2; ++i) {
    const TextureInput* record = frame.inputs[i];
    if (slots[i] < 0 || record == nullptr) continue;
    // Without framebuffer objects, without an allocation size or with a picture larger than
    // any texture, the input cannot be copied.
    if (extensions.hasFramebufferObject == 0 || record->hardwareWidth == 0 ||
        record->hardwareHeight == 0 || record->width > kLargestTextureSide ||
        record->height > kLargestTextureSide) {
      continue;
    }
    TextureInput& input = inputs.records[i];
    input = *record;
    const TexCoordScale scale = getTexCoordScale(input);

    // A copy of another size is made again.
    const int32_t recordedWidth = TruncateToInt32(channelResolution[i][0]);
    const int32_t recordedHeight = TruncateToInt32(channelResolution[i][1]);
    if ((recordedWidth != static_cast<int32_t>(input.width) ||
         recordedHeight != static_cast<int32_t>(input.height)) &&
        copyTextures[i] != 0) {
      glDeleteTextures(1, &copyTextures[i]);
      copyTextures[i] = 0;
    }
    channelResolution[i][0] = static_cast<float>(input.width);
    channelResolution[i][1] = static_cast<float>(input.height);

    const bool fresh = copyTextures[i] == 0;
    copyInputTexture(input, scale, copyTextures[i], GL_TEXTURE0 + i, copyFramebuffer,
                     frame.hostFramebuffer);
    // ISF hosts clamp images sampled outside 0..1 to their edges, where the copies of the other
    // conventions repeat: set once, on a copy just made.
    if (fresh && passes != nullptr) {
      glBindTexture(GL_TEXTURE_2D, copyTextures[i]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
  }
}

void EffectCore::AdvancePhases(const PatternValues& values) {
  clockPrevious = clockNow;
  clockNow = timeSource->Seconds();

  const float sign = static_cast<float>(values.reverse ? -1 : 1);
  if (phaseRule == PhaseRule::FromStart) {
    // In double throughout: hours into a long render, a float time would step unevenly.
    timeAccumulator = sign * clockNow * values.phaseSpeed[0] * 2.0;
    time2Accumulator = sign * clockNow * values.phaseSpeed[1] * 2.0;
  } else {
    const float dt = static_cast<float>(clockNow - clockPrevious);
    // Each step as float arithmetic gives it, summed in double: a float sum stops moving after
    // days, when a frame's step falls below half its spacing.
    timeAccumulator += ((sign * dt) * values.phaseSpeed[0]) * 2.0f;
    time2Accumulator += ((sign * dt) * values.phaseSpeed[1]) * 2.0f;
  }
  time = ReducedPhase(timeAccumulator, phasePeriod);
  time2 = ReducedPhase(time2Accumulator, phasePeriod);
  for (float& value : channelTime) value = time;
}

void EffectCore::StepFrameTime() {
  // A host that renders out of order, or a restarted clock, steps back: no step, not a negative
  // one.
  const double step = clockNow - clockPrevious;
  timeDelta = framesDrawn > 0 && step > 0.0 ? static_cast<float>(step) : 0.0f;
}

void EffectCore::ReadDate() {
  timeSource->Date(date);
}

void EffectCore::Upload(const FrameInputs& inputs, const PatternValues& values) {
  const bool hasInput[2] = {inputs.Has(0), inputs.Has(1)};
  UploadContext context{extensions,     hasInput,    values,
                        time,           time2,       viewportWidth,
                        viewportHeight, mouseVector, channelResolution,
                        date,           channelTime, framesDrawn,
                        timeDelta};
  UploadRows(uniforms, context, std::make_index_sequence<kUploadCount>());
}

void EffectCore::UploadNamed(const PatternValues& values) {
  size_t offset = 0;
  for (size_t i = 0; i < namedLocations.size(); ++i) {
    const NamedUniform& named = program.namedUniforms[i];
    const GLint location = namedLocations[i];
    const float* value = values.namedValues != nullptr ? values.namedValues + offset : nullptr;
    offset += named.components;
    if (location < 0 || value == nullptr) continue;
    if (named.integer) {
      extensions.glUniform1iARB(location, TruncateToInt32(value[0]));
    } else if (named.components == 2) {
      extensions.glUniform2fARB(location, value[0], value[1]);
    } else if (named.components == 4) {
      extensions.glUniform4fARB(location, value[0], value[1], value[2], value[3]);
    } else {
      extensions.glUniform1fARB(location, value[0]);
    }
  }
}

void EffectCore::Draw(const FrameInputs& inputs) {
  const bool bound0 = uniforms.channel0 >= 0 && inputs.Has(0);
  const bool bound1 = uniforms.channel1 >= 0 && inputs.Has(1);
  if (bound0) {
    extensions.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, copyTextures[0] != 0 ? copyTextures[0] : inputs.records[0].handle);
  }
  if (bound1) {
    extensions.glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, copyTextures[1] != 0 ? copyTextures[1] : inputs.records[1].handle);
  }

  glEnable(GL_TEXTURE_2D);
  DrawTexturedQuad(1.0f, 1.0f);
  glDisable(GL_TEXTURE_2D);

  if (bound1) {
    extensions.glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  extensions.glActiveTexture(GL_TEXTURE0);
  if (bound0) glBindTexture(GL_TEXTURE_2D, 0);
}
