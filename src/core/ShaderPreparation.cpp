// Start, Stop and the preparation of the fragment program.
#include <string>

#include "core/EffectCore.h"
#include "core/GlslText.h"
#include "core/SourceCompletion.h"
#include "gl/OpenGL.h"

namespace {

struct LookupRow {
  int32_t UniformSlots::*slot;
  const char* name;
};

// In order of preference: the first name the program has fills its slot.
constexpr LookupRow kLookup[] = {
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
constexpr LookupRow kSiteLookup[] = {
    {&UniformSlots::iTime, "iTime"},
    {&UniformSlots::timeDelta, "iTimeDelta"},
    {&UniformSlots::frame, "iFrame"},
    {&UniformSlots::frameRate, "iFrameRate"},
    {&UniformSlots::sampleRate, "iSampleRate"},
};

}  // namespace


bool EffectCore::Start(float width, float height) {
  extensions.ResolveAll();
  if (extensions.hasMultitexture == 0 || extensions.hasShaderObjects == 0) return false;

  viewportWidth = width;
  viewportHeight = height;
  timeSource->Start();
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
    if (uniforms.*row.slot < 0) uniforms.*row.slot = shader.UniformLocation(row.name);
  }
  for (const LookupRow& row : kSiteLookup) {
    if (HasWord(code, row.name)) uniforms.*row.slot = shader.UniformLocation(row.name);
  }
  namedLocations.assign(program.namedUniformCount, -1);
  for (uint32_t i = 0; i < program.namedUniformCount; ++i) {
    namedLocations[i] = shader.UniformLocation(program.namedUniforms[i].name);
  }
  ReleasePasses();
  PreparePasses();
  shader.Unbind();
  phasePeriod = period;

  // Copies made for an earlier program are dropped; the next frame remakes what it needs.
  for (GLuint& name : copyTextures) {
    if (name != 0) glDeleteTextures(1, &name);
    name = 0;
  }
  timeSource->Start();
  return true;
}

void EffectCore::Stop() {
  ReleasePasses();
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
