// The narrow way in for tests, tools and fuzzers: a copy of the state and a program swap.
#include <algorithm>
#include <iterator>
#include <string>

#include "core/EffectCore.h"

// Copies the core's state into a value the caller owns, so reading it cannot change the instance.
EffectInspection EffectCore::Inspect() const {
  // The braces zero every field before the copies.
  EffectInspection seen{};
  seen.shaderReady = shaderReady;
  std::copy(std::begin(copyTextures), std::end(copyTextures), seen.copyTextures);
  seen.copyFramebuffer = copyFramebuffer;
  seen.viewportWidth = viewportWidth;
  seen.viewportHeight = viewportHeight;
  seen.clockNow = clockNow;
  seen.clockPrevious = clockPrevious;
  seen.time = time;
  seen.time2 = time2;
  seen.timeAccumulator = timeAccumulator;
  seen.time2Accumulator = time2Accumulator;
  std::copy(std::begin(date), std::end(date), seen.date);
  std::copy(std::begin(channelTime), std::end(channelTime), seen.channelTime);
  for (int i = 0; i < 4; ++i) {
    std::copy(std::begin(channelResolution[i]), std::end(channelResolution[i]),
              seen.channelResolution[i]);
  }
  std::copy(std::begin(mouseVector), std::end(mouseVector), seen.mouseVector);
  seen.framesDrawn = framesDrawn;
  seen.timeDelta = timeDelta;
  seen.uniforms = uniforms;
  seen.namedLocations = namedLocations;
  seen.phasePeriod = phasePeriod;
  seen.hasMultitexture = extensions.hasMultitexture;
  seen.hasShaderObjects = extensions.hasShaderObjects;
  // Entry-point resolution is judged by glActiveTexture alone.
  seen.entryPointsResolved = extensions.glActiveTexture != nullptr;
  seen.program = shader.program;
  seen.vertexObject = shader.vertexObject;
  seen.fragmentObject = shader.fragmentObject;
  return seen;
}

// Readiness takes the new result, so a source that fails to prepare leaves the instance drawing
// nothing until a later swap succeeds. The period is passed on to prepareShader, which reduces the
// phases by it.
bool EffectCore::SwapProgram(const std::string& fragmentSource, double period) {
  shaderReady = prepareShader(fragmentSource, period);
  return shaderReady;
}
