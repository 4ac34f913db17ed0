// The OpenGL 1.1 functions the plugin takes from the system library, recorded instead.
#if defined(_WIN32)
#define _GDI32_  // declares the functions below as defined here rather than imported
#endif

#include <vector>

#include "RecordingGL.h"

namespace {

// Every function below reaches the same shared recorder through this, so queries, object names and
// the call log all see one state.
RecordingGL& Gl() {
  return RecordingGL::Instance();
}

// Only whether a pointer was passed is recorded, never its address, so two runs give equal
// recordings.
double Pointer(const void* pointer) {
  return pointer != nullptr ? 1.0 : 0.0;
}

// Names an object list holds, spread after its count.
std::vector<GLArg> CountAndNames(GLsizei count, const GLuint* names) {
  // The braces make a one-element list holding the count, not count empty arguments; when names is
  // null, only the count is recorded.
  std::vector<GLArg> args{count};
  for (GLsizei i = 0; names != nullptr && i < count; ++i) args.emplace_back(names[i]);
  return args;
}

}  // namespace

extern "C" {

// The query is answered even when quiet, so the caller gets its values whether or not the call is
// logged.
void APIENTRY glGetFloatv(GLenum pname, GLfloat* params) {
  Gl().GetFloats(pname, params);
  if (!Gl().Quiet()) Gl().Record("glGetFloatv", {pname});
}

void APIENTRY glGetIntegerv(GLenum pname, GLint* params) {
  Gl().GetIntegers(pname, params);
  if (!Gl().Quiet()) Gl().Record("glGetIntegerv", {pname});
}

// Always reports no error, so the caller's error checks never take their failure path.
GLenum APIENTRY glGetError(void) {
  if (!Gl().Quiet()) Gl().Record("glGetError", {});
  return GL_NO_ERROR;
}

// Names are handed out before recording, so the log shows them after the count; a null array gets
// no names and is logged as the count alone.
void APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
  for (GLsizei i = 0; textures != nullptr && i < n; ++i) {
    textures[i] = Gl().NewObject(GLObjectKind::Texture);
  }
  if (!Gl().Quiet()) Gl().Record("glGenTextures", CountAndNames(n, textures));
}

void APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
  for (GLsizei i = 0; textures != nullptr && i < n; ++i) {
    // Name 0 is skipped, as OpenGL ignores it, so only names that were handed out reach the
    // recorder.
    if (textures[i] != 0) Gl().DeleteObject(GLObjectKind::Texture, textures[i]);
  }
  if (!Gl().Quiet()) Gl().Record("glDeleteTextures", CountAndNames(n, textures));
}

void APIENTRY glBindTexture(GLenum target, GLuint texture) {
  if (!Gl().Quiet()) Gl().Record("glBindTexture", {target, texture});
}

void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const GLvoid* pixels) {
  // Quiet returns early here and in glCopyTexSubImage2D; this has the same effect as the guarded
  // calls elsewhere.
  if (Gl().Quiet()) return;
  Gl().Record("glTexImage2D", {target, level, internalformat, width, height, border, format, type,
                               Pointer(pixels)});
}

void APIENTRY glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
  if (!Gl().Quiet()) Gl().Record("glTexParameterf", {target, pname, param});
}

void APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
  if (!Gl().Quiet()) Gl().Record("glTexParameteri", {target, pname, param});
}

void APIENTRY glEnable(GLenum cap) {
  if (!Gl().Quiet()) Gl().Record("glEnable", {cap});
}

void APIENTRY glDisable(GLenum cap) {
  if (!Gl().Quiet()) Gl().Record("glDisable", {cap});
}

void APIENTRY glBegin(GLenum mode) {
  if (!Gl().Quiet()) Gl().Record("glBegin", {mode});
}

void APIENTRY glTexCoord2f(GLfloat s, GLfloat t) {
  if (!Gl().Quiet()) Gl().Record("glTexCoord2f", {s, t});
}

void APIENTRY glVertex2f(GLfloat x, GLfloat y) {
  if (!Gl().Quiet()) Gl().Record("glVertex2f", {x, y});
}

void APIENTRY glEnd(void) {
  if (!Gl().Quiet()) Gl().Record("glEnd", {});
}

// Like OpenGL, a later viewport query answers what was set here.
void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  // Stored before the quiet check, so a viewport query answers correctly even while recording is
  // off.
  Gl().SetViewport(x, y, width, height);
  if (!Gl().Quiet()) Gl().Record("glViewport", {x, y, width, height});
}

void APIENTRY glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  if (!Gl().Quiet()) Gl().Record("glClearColor", {red, green, blue, alpha});
}

void APIENTRY glClear(GLbitfield mask) {
  if (!Gl().Quiet()) Gl().Record("glClear", {mask});
}

void APIENTRY glPixelStorei(GLenum pname, GLint param) {
  if (!Gl().Quiet()) Gl().Record("glPixelStorei", {pname, param});
}

void APIENTRY glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x,
                                  GLint y, GLsizei width, GLsizei height) {
  if (Gl().Quiet()) return;
  Gl().Record("glCopyTexSubImage2D", {target, level, xoffset, yoffset, x, y, width, height});
}

}  // extern "C"

#if defined(_WIN32)
// Callers compiled against the import declarations reach each function through an import
// pointer; these stand in for the ones opengl32's import library would supply.
#if defined(_WIN64)
#define RECORDING_IMPORT_NAME(name, argumentBytes) "__imp_" #name
#else
// 32-bit import symbols carry the stdcall decoration of argument bytes; the nine four-byte
// arguments of glTexImage2D give 36.
#define RECORDING_IMPORT_NAME(name, argumentBytes) "__imp__" #name "@" #argumentBytes
#endif
// Each expansion defines a pointer under the import symbol's assembler name and sets it to the
// function above, so a call made through the import pointer lands here.
#define RECORDING_IMPORT(name, argumentBytes)                                                  \
  extern "C" void* recordingImport_##name __asm__(RECORDING_IMPORT_NAME(name, argumentBytes)); \
  void* recordingImport_##name = reinterpret_cast<void*>(&name);

// The byte counts are four per argument, and 0 for glGetError and glEnd, which take none.
RECORDING_IMPORT(glGetFloatv, 8)
RECORDING_IMPORT(glGetIntegerv, 8)
RECORDING_IMPORT(glGetError, 0)
RECORDING_IMPORT(glGenTextures, 8)
RECORDING_IMPORT(glDeleteTextures, 8)
RECORDING_IMPORT(glBindTexture, 8)
RECORDING_IMPORT(glTexImage2D, 36)
RECORDING_IMPORT(glTexParameterf, 12)
RECORDING_IMPORT(glTexParameteri, 12)
RECORDING_IMPORT(glEnable, 4)
RECORDING_IMPORT(glDisable, 4)
RECORDING_IMPORT(glBegin, 4)
RECORDING_IMPORT(glTexCoord2f, 8)
RECORDING_IMPORT(glVertex2f, 8)
RECORDING_IMPORT(glEnd, 0)
RECORDING_IMPORT(glViewport, 16)
RECORDING_IMPORT(glClearColor, 16)
RECORDING_IMPORT(glClear, 4)
RECORDING_IMPORT(glPixelStorei, 8)
RECORDING_IMPORT(glCopyTexSubImage2D, 32)
#endif
