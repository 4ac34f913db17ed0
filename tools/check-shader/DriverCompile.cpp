/*
 * Compiles a fragment text and a vertex text on the checker's context and, when both compile,
 * links them and lists the active uniforms, keeping every info log in a DriverResult.
 * ShaderFunctions fetches thirteen entry points through the context as it is built and records the
 * first name not found. CompileOnDriver stops before any GL call when one is missing. CompileStage
 * and InfoLog fill each stage's flag and log, and ActiveUniforms reads the linked program. Every
 * shader and program object made is deleted before CompileOnDriver returns.
 */
#include "DriverCompile.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "CheckContext.h"

namespace {

// The OpenGL 2.0 shader functions, fetched for the current context.
struct ShaderFunctions {
  explicit ShaderFunctions(const CheckContext& context) : context(context) {}

  template <typename Function>
  Function Load(const char* name) {
    auto* address = reinterpret_cast<Function>(context.ProcAddress(name));
    // Only the first missing name is kept, so the error names the earliest one in declaration
    // order.
    if (address == nullptr && missing.empty()) missing = name;
    return address;
  }

  // Members are initialised in declaration order, so context and missing must stay above the
  // pointers: every Load initialiser below reads both.
  const CheckContext& context;
  std::string missing;
  PFNGLCREATESHADERPROC createShader = Load<PFNGLCREATESHADERPROC>("glCreateShader");
  PFNGLSHADERSOURCEPROC shaderSource = Load<PFNGLSHADERSOURCEPROC>("glShaderSource");
  PFNGLCOMPILESHADERPROC compileShader = Load<PFNGLCOMPILESHADERPROC>("glCompileShader");
  PFNGLGETSHADERIVPROC getShader = Load<PFNGLGETSHADERIVPROC>("glGetShaderiv");
  PFNGLGETSHADERINFOLOGPROC shaderLog = Load<PFNGLGETSHADERINFOLOGPROC>("glGetShaderInfoLog");
  PFNGLDELETESHADERPROC deleteShader = Load<PFNGLDELETESHADERPROC>("glDeleteShader");
  PFNGLCREATEPROGRAMPROC createProgram = Load<PFNGLCREATEPROGRAMPROC>("glCreateProgram");
  PFNGLATTACHSHADERPROC attachShader = Load<PFNGLATTACHSHADERPROC>("glAttachShader");
  PFNGLLINKPROGRAMPROC linkProgram = Load<PFNGLLINKPROGRAMPROC>("glLinkProgram");
  PFNGLGETPROGRAMIVPROC getProgram = Load<PFNGLGETPROGRAMIVPROC>("glGetProgramiv");
  PFNGLGETPROGRAMINFOLOGPROC programLog = Load<PFNGLGETPROGRAMINFOLOGPROC>("glGetProgramInfoLog");
  PFNGLDELETEPROGRAMPROC deleteProgram = Load<PFNGLDELETEPROGRAMPROC>("glDeleteProgram");
  PFNGLGETACTIVEUNIFORMPROC activeUniform = Load<PFNGLGETACTIVEUNIFORMPROC>("glGetActiveUniform");
};

// An object's info log through its two queries (shader or program); "" when it is empty.
template <typename GetParameter, typename GetLog>
std::string InfoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
  GLint length = 0;
  getParameter(object, GL_INFO_LOG_LENGTH, &length);
  // A length of 0 means no log and 1 only its terminating zero, so both give "" without reading
  // the log.
  if (length <= 1) return {};
  std::string log(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  getLog(object, length, &written, log.data());
  // The reported length counts the terminating zero and written does not, so a length of 40 leaves
  // 39 characters.
  log.resize(static_cast<size_t>(std::max(written, 0)));
  return log;
}

// Compiles one stage; the object is returned for attaching (and deleting) in every case.
GLuint CompileStage(const ShaderFunctions& gl, GLenum stage, const char* text, bool* compiled,
                    std::string* log) {
  const GLuint shader = gl.createShader(stage);
  gl.shaderSource(shader, 1, &text, nullptr);
  gl.compileShader(shader);
  GLint status = GL_FALSE;
  gl.getShader(shader, GL_COMPILE_STATUS, &status);
  *compiled = status == GL_TRUE;
  *log = InfoLog(shader, gl.getShader, gl.shaderLog);
  return shader;
}

// Every active uniform of a linked program by name, an array by its name without "[0]".
std::map<std::string, unsigned> ActiveUniforms(const ShaderFunctions& gl, GLuint program) {
  std::map<std::string, unsigned> types;
  GLint count = 0;
  GLint longest = 0;
  gl.getProgram(program, GL_ACTIVE_UNIFORMS, &count);
  gl.getProgram(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  // Sized to the longest name including its zero, and at least 1 so the buffer is writable even
  // when the program reports no uniforms.
  std::string name(static_cast<size_t>(std::max(longest, 1)), '\0');
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    gl.activeUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length,
                     &size, &type, name.data());
    std::string found = name.substr(0, static_cast<size_t>(std::max(length, 0)));
    // An array is reported as, for example, "weights[0]"; cutting at the bracket keys it as
    // "weights".
    if (const size_t bracket = found.find('['); bracket != std::string::npos) found.resize(bracket);
    types[found] = type;
  }
  return types;
}

}  // namespace

bool CompileOnDriver(const CheckContext& context, const char* vertexText, const char* fragmentText,
                     DriverResult* result, std::string* error) {
  const ShaderFunctions gl(context);
  // The result is left untouched here, because calling the null pointers would fail.
  if (!gl.missing.empty()) {
    *error = "the OpenGL context has no " + gl.missing;
    return false;
  }
  const GLuint fragment = CompileStage(gl, GL_FRAGMENT_SHADER, fragmentText,
                                       &result->fragmentCompiled, &result->fragmentLog);
  const GLuint vertex =
      CompileStage(gl, GL_VERTEX_SHADER, vertexText, &result->vertexCompiled, &result->vertexLog);
  // Linking is what the plugin does last; its messages matter only once both stages compiled.
  if (result->fragmentCompiled && result->vertexCompiled) {
    const GLuint program = gl.createProgram();
    gl.attachShader(program, vertex);
    gl.attachShader(program, fragment);
    gl.linkProgram(program);
    GLint status = GL_FALSE;
    gl.getProgram(program, GL_LINK_STATUS, &status);
    result->linked = status == GL_TRUE;
    result->linkLog = InfoLog(program, gl.getProgram, gl.programLog);
    // Active uniforms are read only from a program that linked; otherwise uniformTypes is not
    // touched.
    if (result->linked) result->uniformTypes = ActiveUniforms(gl, program);
    gl.deleteProgram(program);
  }
  // Both shaders are deleted whether or not they compiled, so repeated checks leave no objects on
  // the context.
  gl.deleteShader(vertex);
  gl.deleteShader(fragment);
  return true;
}
