// The effect core: draws one frame of any fragment program of either uniform convention, into
// whatever framebuffer and viewport are current. It prepares the program, copies the inputs,
// keeps two phases from the time source it is given and feeds every uniform the program has;
// what the program draws and what drives it is the plugin's, how it is hosted the face's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/InputCopy.h"
#include "core/PassPlan.h"
#include "core/TimeSource.h"
#include "core/UniformSlots.h"
#include "gl/FFGLExtensionTable.h"
#include "gl/FFGLShader.h"
#include "gl/OpenGL.h"

// A uniform outside both conventions that the pattern feeds by name: a float, or an integer
// (which also serves a bool).
struct NamedUniform {
  const char* name;
  bool integer;
  uint8_t components = 1;  // a float, vec2 or vec4 (integers are single)
};

// The program a pattern runs.
struct FragmentProgram {
  const char* vertexSource;
  const char* fragmentSource;
  // The period of a program that uses its phases only as angles; 0 for one that uses time as
  // time. Its phases are sent less whole turns of it, so a float keeps resolving a frame's step.
  double phasePeriod;
  // Looked up after the conventions' names and fed after their uniforms, in this order.
  const NamedUniform* namedUniforms = nullptr;
  uint32_t namedUniformCount = 0;
  // Passes and buffers, or null for one pass into the host's framebuffer. A program with passes
  // is complete as given and is fed the ISF uniforms.
  const MultiPass* multiPass = nullptr;
};

// What the pattern's parameters give the frame: phase rates and the values of the uniforms that
// carry parameters.
struct PatternValues {
  float phaseSpeed[2];  // time and time2 advance by 2 x this per second
  bool reverse;         // both phases run backwards
  float mouse[4];       // x, y as sent to mouse; z, w as fractions of the viewport
  int32_t but1;
  float alphaMode;
  float inputColour[4];
  // The named uniforms' values in their order, each as many floats as it has components;
  // integers sent truncated.
  const float* namedValues = nullptr;
};

// A copy of a live instance's state, taken when asked: what tests and tools may see of it.
struct EffectInspection {
  bool shaderReady;
  GLuint copyTextures[4];
  GLuint copyFramebuffer;
  float viewportWidth;
  float viewportHeight;
  double clockNow;
  double clockPrevious;
  float time;
  float time2;
  double timeAccumulator;
  double time2Accumulator;
  float date[4];
  float channelTime[4];
  float channelResolution[4][3];
  float mouseVector[4];
  int32_t framesDrawn;
  float timeDelta;
  UniformSlots uniforms;
  std::vector<int32_t> namedLocations;  // one per named uniform; -1 where the program has none
  double phasePeriod;
  // The extension table's two required groups, and whether any entry point was resolved.
  int32_t hasMultitexture;
  int32_t hasShaderObjects;
  bool entryPointsResolved;
  // The shader's objects; 0 where none exists.
  GLhandleARB program;
  GLhandleARB vertexObject;
  GLhandleARB fragmentObject;
};

// How the phases follow time. Accumulated: each frame adds rate x elapsed time, so a rate
// changed mid-run bends the motion smoothly (a live host's frames come in order). FromStart:
// rate x time since 0, so each picture depends only on its time and the values (hosts that
// render frames out of order, or several times).
enum class PhaseRule : uint8_t { Accumulated, FromStart };

// One frame's inputs: handle 0 is none. Records are read only for inputs the program samples.
struct FrameRequest {
  const TextureInput* inputs[2] = {nullptr, nullptr};
  GLuint hostFramebuffer = 0;
};

class EffectCore {
 public:
  // The time source is not owned and must outlive the core (or be replaced first).
  EffectCore(const FragmentProgram& program, TimeSource& time,
             PhaseRule rule = PhaseRule::Accumulated);
  ~EffectCore();
  EffectCore(const EffectCore&) = delete;
  EffectCore& operator=(const EffectCore&) = delete;

  // Resolves the context's entry points, prepares the program and starts the time source, with
  // the context current. False when the context lacks multitexture or shader objects; a program
  // that does not compile still starts, unprepared (it draws nothing).
  bool Start(float width, float height);
  // Releases every OpenGL object the core made, with the context current.
  void Stop();
  // Draws one frame over the current viewport with the plugin's values; nothing when the
  // program is not prepared.
  void Draw(const FrameRequest& frame, const PatternValues& values);

  bool Ready() const { return shaderReady; }
  // Whether the prepared program samples input 0 or 1: the inputs a frame reads.
  bool SamplesInput(uint32_t input) const;

  // Another source of time, started now: time 0, both phases and the frame count restart from
  // here.
  void UseTimeSource(TimeSource& source);

  // Redraws one input into copyTexture (made when 0) through framebuffer (made when 0), then
  // binds the host's framebuffer again.
  void copyInputTexture(TextureInput texture, TexCoordScale scale, GLuint& copyTexture,
                        GLenum textureUnit, GLuint& framebuffer, GLuint hostFramebuffer);

  // Prepares another fragment program in place of the declared one, as StartGL prepares that:
  // the instance draws exactly when it built. The way tests and fuzzers reach the input copies,
  // which the pattern never samples. Needs a started instance and its context current.
  bool SwapProgram(const std::string& fragmentSource, double phasePeriod = 0.0);

  EffectInspection Inspect() const;

  // The size each pass drew at in the last frame, in pass order; empty without passes.
  std::vector<std::pair<int, int>> PassSizes() const;

 private:
  struct FrameInputs;
  struct Passes;
  bool PreparePasses();
  void DrawPasses(const FrameInputs& inputs, GLuint hostFramebuffer, const PatternValues& values);
  void ReleasePasses();

  // Completes the source when it lacks the plugin's declarations, compiles it with the program's
  // vertex source and finds its uniforms. True when the program is ready to draw. phasePeriod:
  // as FragmentProgram's.
  bool prepareShader(std::string fragmentSource, double phasePeriod = 0.0);

  void ReadViewport();
  void TakeInputs(const FrameRequest& frame, FrameInputs& inputs);
  void AdvancePhases(const PatternValues& values);
  void StepFrameTime();
  void ReadDate();
  void Upload(const FrameInputs& inputs, const PatternValues& values);
  void UploadNamed(const PatternValues& values);
  void Draw(const FrameInputs& inputs);

  bool shaderReady = false;
  GLuint copyTextures[4] = {0, 0, 0, 0};
  GLuint copyFramebuffer = 0;
  float viewportWidth = 0.0f;  // written by StartGL and every frame
  float viewportHeight = 0.0f;
  double clockNow = 0.0;
  double clockPrevious = 0.0;
  TimeSource* timeSource;
  PhaseRule phaseRule;
  float time = 0.0f;   // rotation phase as sent: timeAccumulator, reduced for a periodic program
  float time2 = 0.0f;  // vortex phase as sent: time2Accumulator, likewise
  double timeAccumulator = 0.0;  // rotation phase summed without losing a frame's step
  double time2Accumulator = 0.0;
  float date[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float channelTime[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float channelResolution[4][3] = {
      {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
  float mouseVector[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  // Frames drawn before this one (iFrame), and the clock's step since the last (iTimeDelta): 0
  // on the first frame and when the time source did not move forwards.
  int32_t framesDrawn = 0;
  float timeDelta = 0.0f;
  FFGLExtensionTable extensions;
  FFGLShader shader;
  UniformSlots uniforms = kNoUniforms;
  std::vector<int32_t> namedLocations;  // found with uniforms, one per named uniform
  double phasePeriod = 0.0;  // the prepared program's, or 0: its phases are sent unreduced

  const FragmentProgram program;
  std::unique_ptr<Passes> passes;  // with a multi-pass program, once prepared
};
