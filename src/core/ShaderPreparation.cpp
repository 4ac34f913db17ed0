// Start, Stop and the preparation of the fragment program.
#include <string>

#include "core/EffectCore.h"
#include "core/GlslText.h"
#include "core/SourceCompletion.h"
#include "gl/OpenGL.h"

bool EffectCore::Start(float width, float height) {
  extensions.ResolveAll();
  // Without multitexture or shader objects Start fails early, storing no size and not starting the
  // clock.
  if (extensions.hasMultitexture == 0 || extensions.hasShaderObjects == 0) return false;

  viewportWidth = width;
  viewportHeight = height;
  timeSource->Start();
  // A failed preparation still returns true; shaderReady alone records whether a program is ready.
  shaderReady = prepareShader(std::string(program.fragmentSource), program.phasePeriod);
  return true;
}

void EffectCore::UseTimeSource(TimeSource& source) {
  timeSource = &source;
  timeSource->Start();
  clockNow = 0.0;
  clockPrevious = 0.0;
  timeAccumulator = 0.0;
  time2Accumulator = 0.0;
  framesDrawn = 0;
  timeDelta = 0.0f;
}

bool EffectCore::prepareShader(std::string fragmentSource, double period) {
  // Taken from the text as written, before completion, so the word checks below see the author's
  // own text.
  const std::string code = WithoutComments(fragmentSource);
  // A program drawn in passes comes complete; the others may follow a convention that leaves out
  // its declarations.
  if (program.multiPass == nullptr) fragmentSource = CompleteFragmentSource(fragmentSource).text;

  shader.SetExtensionTable(&extensions);
  if (shader.CompileAndLink(program.vertexSource, fragmentSource.c_str()) == 0) return false;
  if (!shader.IsProgramReady()) return false;
  if (shader.Bind() == 0) return false;

  uniforms = kNoUniforms;
  for (const LookupRow& row : kLookup) {
    // Only an empty slot is filled, so the first name in kLookup that the program has wins;
    // "texture" is preferred to "iChannel0".
    if (uniforms.*row.slot < 0) uniforms.*row.slot = shader.UniformLocation(row.name);
  }
  for (const LookupRow& row : kSiteLookup) {
    if (HasWord(code, row.name)) uniforms.*row.slot = shader.UniformLocation(row.name);
  }
  namedLocations.assign(program.namedUniformCount, -1);
  for (uint32_t i = 0; i < program.namedUniformCount; ++i) {
    namedLocations[i] = shader.UniformLocation(program.namedUniforms[i].name);
  }
  // The pass state is rebuilt while the program is bound, since PreparePasses sets sampler units.
  ReleasePasses();
  PreparePasses();
  shader.Unbind();
  phasePeriod = period;

  // Copies made for an earlier program are dropped; the next frame remakes what it needs.
  for (GLuint& name : copyTextures) {
    if (name != 0) glDeleteTextures(1, &name);
    name = 0;
  }
  // Time restarts from 0 for each newly prepared program.
  timeSource->Start();
  return true;
}

void EffectCore::Stop() {
  ReleasePasses();
  // Unbinding is skipped when no program was prepared.
  if (shaderReady) shader.Unbind();
  shader.ReleaseObjects();
  if (copyFramebuffer != 0) extensions.glDeleteFramebuffersEXT(1, &copyFramebuffer);
  for (GLuint name : copyTextures) {
    if (name != 0) glDeleteTextures(1, &name);
  }
  for (GLuint& name : copyTextures) name = 0;
  copyFramebuffer = 0;
  shaderReady = false;
}
