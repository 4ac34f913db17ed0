/*
 * Draws one pattern program with OpenGL 2.0 entry points looked up through the host rather than
 * linked. The constructor resolves every entry point, compiles the shared vertex text and the
 * given fragment text, links them and looks up the uniforms, stopping at the first step that fails
 * with a message in error_. A caller then brackets Draw calls with Bind and Unbind. Each Draw
 * advances two phases from the clock, sets every uniform and draws a full-view rectangle.
 */
#include "BarePattern.h"

#include "pattern/PatternSources.h"
#include "vantorel/host/EglHost.h"

namespace bench {
namespace {

// Looks up one entry point by name and stores it, typed, in slot. Only the first missing name is
// recorded, so error_ names the earliest of several failures.
template <typename Function>
bool Resolve(const vantorel::host::EglHost& host, Function* slot, const char* name,
             std::string* error) {
  *slot = reinterpret_cast<Function>(host.ProcAddress(name));
  if (*slot == nullptr && error->empty()) *error = std::string("the context lacks ") + name;
  return *slot != nullptr;
}

}  // namespace

BarePattern::BarePattern(const vantorel::host::EglHost& host, const PatternValues& values,
                         const char* fragmentSource)
    : values_(values) {
  if (!Load(host)) return;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, patternVertexSource);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  // Both texts are compiled before this check, so when both fail error_ holds the fragment
  // message, written last.
  if (vertex == 0 || fragment == 0) return;
  program_ = createProgram_();
  attachShader_(program_, vertex);
  attachShader_(program_, fragment);
  linkProgram_(program_);
  // The program keeps the attached shaders, so deleting them here only frees them once the program
  // is deleted.
  deleteShader_(vertex);
  deleteShader_(fragment);
  GLint linked = 0;
  getProgramiv_(program_, GL_LINK_STATUS, &linked);
  if (linked == 0) {
    error_ = "the program does not link";
    return;
  }
  // A name the program does not use yields -1, and OpenGL ignores uniform calls at -1.
  time_ = getUniformLocation_(program_, "time");
  time2_ = getUniformLocation_(program_, "time2");
  but1_ = getUniformLocation_(program_, "but1");
  alphaMode_ = getUniformLocation_(program_, "alphaMode");
  mouse_ = getUniformLocation_(program_, "mouse");
  resolution_ = getUniformLocation_(program_, "resolution");
  inputColour_ = getUniformLocation_(program_, "inputColour");
}

BarePattern::~BarePattern() {
  // program_ stays 0 when Load or a compile failed; a program that failed to link is still deleted
  // here.
  if (program_ != 0) deleteProgram_(program_);
}

bool BarePattern::Load(const vantorel::host::EglHost& host) {
  // Every name is tried even after one fails; the result only asks whether any failure wrote
  // error_.
  std::string* e = &error_;
  Resolve(host, &createShader_, "glCreateShader", e);
  Resolve(host, &shaderSource_, "glShaderSource", e);
  Resolve(host, &compileShader_, "glCompileShader", e);
  Resolve(host, &getShaderiv_, "glGetShaderiv", e);
  Resolve(host, &deleteShader_, "glDeleteShader", e);
  Resolve(host, &createProgram_, "glCreateProgram", e);
  Resolve(host, &attachShader_, "glAttachShader", e);
  Resolve(host, &linkProgram_, "glLinkProgram", e);
  Resolve(host, &getProgramiv_, "glGetProgramiv", e);
  Resolve(host, &deleteProgram_, "glDeleteProgram", e);
  Resolve(host, &useProgram_, "glUseProgram", e);
  Resolve(host, &getUniformLocation_, "glGetUniformLocation", e);
  Resolve(host, &uniform1f_, "glUniform1f", e);
  Resolve(host, &uniform2f_, "glUniform2f", e);
  Resolve(host, &uniform4f_, "glUniform4f", e);
  Resolve(host, &uniform1i_, "glUniform1i", e);
  return error_.empty();
}

GLuint BarePattern::Compile(GLenum type, const char* source) {
  const GLuint shader = createShader_(type);
  shaderSource_(shader, 1, &source, nullptr);
  compileShader_(shader);
  GLint compiled = 0;
  getShaderiv_(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != 0) return shader;
  deleteShader_(shader);
  error_ = type == GL_VERTEX_SHADER ? "the vertex program does not compile"
                                    : "the fragment program does not compile";
  return 0;
}

void BarePattern::Bind() {
  useProgram_(program_);
}

void BarePattern::Unbind() {
  useProgram_(0);
}

void BarePattern::Draw(double seconds, float width, float height) {
  // previous_ starts at 0, so the first step is the whole clock reading, and a step also spans any
  // time spent between Unbind and the next Bind, such as other sides drawing.
  const auto dt = static_cast<float>(seconds - previous_);
  previous_ = seconds;
  // The phases accumulate instead of being recomputed from the clock: with speed 0.5 and a 0.02 s
  // step, time advances by 0.02.
  phase_ += dt * values_.speed * 2.0f;
  phase2_ += dt * values_.vortexSpeed * 2.0f;
  uniform1f_(time_, phase_);
  uniform1f_(time2_, phase2_);
  uniform2f_(resolution_, width, height);
  uniform2f_(mouse_, values_.mouse[0], values_.mouse[1]);
  uniform1i_(but1_, values_.but1);
  uniform1f_(alphaMode_, values_.alphaMode);
  const float* colour = values_.inputColour;
  uniform4f_(inputColour_, colour[0], colour[1], colour[2], colour[3]);
  // A rectangle over all of clip space runs the fragment program once for each pixel of the
  // viewport.
  glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
}

}  // namespace bench
