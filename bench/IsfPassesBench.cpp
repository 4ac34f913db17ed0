// A two-pass ISF blur drawn by the effect core against the same two programs drawn through bare
// OpenGL into the same framebuffers, rounds alternated; then what one pass and one persistent
// buffer cost, from a one-pass file and a file with a persistent buffer beside the blur.
//
//   bench_isf_passes [--size WxH] [--rounds N] [--frames N] [--smoke]
//
// Prints "isf_passes plugin_fps=... bare_fps=... ratio=... one_pass_ms=... two_pass_ms=...
// persistent_ms=...".
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Figures.h"
#include "core/EffectCore.h"
#include "kit/IsfEffect.h"
#include "vantorel/host/EglHost.h"

namespace {

using Clock = std::chrono::steady_clock;

// A pattern blurred across in the first pass and down in the second, 15 taps each.
const char kBlur[] = R"isf(/*{
  "ISFVSN": "2",
  "INPUTS": [{"NAME": "spread", "TYPE": "float", "DEFAULT": 0.5}],
  "PASSES": [{"TARGET": "across"}, {}]
}*/
float pattern(vec2 p) { return 0.5 + 0.5 * sin(p.x * 0.11 + TIME) * cos(p.y * 0.07); }
void main() {
  vec4 sum = vec4(0.0);
  for (int i = -7; i <= 7; ++i) {
    float o = float(i) * (1.0 + spread * 4.0);
    if (PASSINDEX == 0) {
      sum += vec4(pattern(gl_FragCoord.xy + vec2(o, 0.0)));
    } else {
      sum += IMG_PIXEL(across, gl_FragCoord.xy + vec2(0.0, o));
    }
  }
  gl_FragColor = sum / 15.0;
})isf";

// The first pass alone, into the output.
const char kOnePass[] = R"isf(/*{
  "ISFVSN": "2",
  "INPUTS": [{"NAME": "spread", "TYPE": "float", "DEFAULT": 0.5}]
}*/
float pattern(vec2 p) { return 0.5 + 0.5 * sin(p.x * 0.11 + TIME) * cos(p.y * 0.07); }
void main() {
  vec4 sum = vec4(0.0);
  for (int i = -7; i <= 7; ++i) {
    sum += vec4(pattern(gl_FragCoord.xy + vec2(float(i) * (1.0 + spread * 4.0), 0.0)));
  }
  gl_FragColor = sum / 15.0;
})isf";

// The blur with a persistent buffer that keeps a trail of it.
const char kPersistent[] = R"isf(/*{
  "ISFVSN": "2",
  "INPUTS": [{"NAME": "spread", "TYPE": "float", "DEFAULT": 0.5}],
  "PASSES": [{"TARGET": "across"}, {"TARGET": "trail", "PERSISTENT": true}, {}]
}*/
float pattern(vec2 p) { return 0.5 + 0.5 * sin(p.x * 0.11 + TIME) * cos(p.y * 0.07); }
void main() {
  vec4 sum = vec4(0.0);
  for (int i = -7; i <= 7; ++i) {
    float o = float(i) * (1.0 + spread * 4.0);
    if (PASSINDEX == 0) {
      sum += vec4(pattern(gl_FragCoord.xy + vec2(o, 0.0)));
    } else if (PASSINDEX == 1) {
      sum += IMG_PIXEL(across, gl_FragCoord.xy + vec2(0.0, o));
    }
  }
  if (PASSINDEX == 2) {
    gl_FragColor = mix(IMG_THIS_PIXEL(trail), IMG_THIS_PIXEL(across), 0.1);
  } else {
    gl_FragColor = PASSINDEX == 1 ? mix(IMG_THIS_PIXEL(trail), sum / 15.0, 0.2) : sum / 15.0;
  }
})isf";

// Time source for the core: seconds since Start, and a date of four zeros.
class SteadyTime : public TimeSource {
 public:
  void Start() override { start_ = Clock::now(); }
  double Seconds() override { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  void Date(float date[4]) override { std::fill(date, date + 4, 0.0f); }

 private:
  // Also set at construction, so Seconds gives a reading even before Start is called.
  Clock::time_point start_ = Clock::now();
};

// Casts the address the host finds for name to the requested pointer type.
template <typename Function>
Function Load(const vantorel::host::EglHost& host, const char* name) {
  return reinterpret_cast<Function>(host.ProcAddress(name));
}

// The blur's two programs drawn by hand: what the core adds is all that differs.
class BareBlur {
 public:
  // Builds the same shaders the core compiles for the blur, taken from the effect's program, plus
  // one texture and framebuffer that stand for the "across" target, sized like the output.
  BareBlur(const vantorel::host::EglHost& host, const IsfEffect& effect, int width, int height)
      : width_(width), height_(height) {
    createShader_ = Load<PFNGLCREATESHADERPROC>(host, "glCreateShader");
    shaderSource_ = Load<PFNGLSHADERSOURCEPROC>(host, "glShaderSource");
    compile_ = Load<PFNGLCOMPILESHADERPROC>(host, "glCompileShader");
    createProgram_ = Load<PFNGLCREATEPROGRAMPROC>(host, "glCreateProgram");
    attach_ = Load<PFNGLATTACHSHADERPROC>(host, "glAttachShader");
    link_ = Load<PFNGLLINKPROGRAMPROC>(host, "glLinkProgram");
    use_ = Load<PFNGLUSEPROGRAMPROC>(host, "glUseProgram");
    location_ = Load<PFNGLGETUNIFORMLOCATIONPROC>(host, "glGetUniformLocation");
    uniform1i_ = Load<PFNGLUNIFORM1IPROC>(host, "glUniform1i");
    uniform1f_ = Load<PFNGLUNIFORM1FPROC>(host, "glUniform1f");
    uniform2f_ = Load<PFNGLUNIFORM2FPROC>(host, "glUniform2f");
    genFramebuffers_ = Load<PFNGLGENFRAMEBUFFERSPROC>(host, "glGenFramebuffers");
    bindFramebuffer_ = Load<PFNGLBINDFRAMEBUFFERPROC>(host, "glBindFramebuffer");
    attachTexture_ = Load<PFNGLFRAMEBUFFERTEXTURE2DPROC>(host, "glFramebufferTexture2D");
    activeTexture_ = Load<PFNGLACTIVETEXTUREPROC>(host, "glActiveTexture");
    const GLuint vertex = createShader_(GL_VERTEX_SHADER);
    const GLuint fragment = createShader_(GL_FRAGMENT_SHADER);
    const char* vertexText = effect.program.vertexSource;
    const char* fragmentText = effect.program.fragmentSource;
    shaderSource_(vertex, 1, &vertexText, nullptr);
    shaderSource_(fragment, 1, &fragmentText, nullptr);
    compile_(vertex);
    compile_(fragment);
    program_ = createProgram_();
    attach_(program_, vertex);
    attach_(program_, fragment);
    link_(program_);
    // Uniform calls apply to the current program, so it is made current before the sampler's unit
    // is set.
    use_(program_);
    passIndex_ = location_(program_, "PASSINDEX");
    renderSize_ = location_(program_, "RENDERSIZE");
    time_ = location_(program_, "TIME");
    spread_ = location_(program_, "spread");
    size_ = location_(program_, "_isf_size_across");
    // The across sampler reads texture unit 2, where Draw binds texture_ for the second pass.
    uniform1i_(location_(program_, "across"), 2);
    use_(0);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Linear filters without mipmaps: the default minifying filter expects mipmaps, and without
    // them the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Storage only, no pixels: the first pass fills it every frame.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    genFramebuffers_(1, &framebuffer_);
    bindFramebuffer_(GL_FRAMEBUFFER, framebuffer_);
    // This framebuffer is left bound when the constructor ends; timed binds the host's target
    // before drawing.
    attachTexture_(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  }

  // Pass 0 writes the horizontal blur into texture_ through framebuffer_; pass 1 reads it on unit
  // 2 and writes the vertical blur into output. Time, spread and the across size are set once per
  // frame because they hold for both passes.
  void Draw(GLuint output, float seconds) {
    use_(program_);
    uniform1f_(time_, seconds);
    // 0.5 is the DEFAULT the ISF text declares for spread.
    uniform1f_(spread_, 0.5f);
    uniform2f_(size_, static_cast<float>(width_), static_cast<float>(height_));
    for (int pass = 0; pass < 2; ++pass) {
      bindFramebuffer_(GL_FRAMEBUFFER, pass == 0 ? framebuffer_ : output);
      glViewport(0, 0, width_, height_);
      activeTexture_(GL_TEXTURE2);
      // In pass 0 unit 2 holds no texture, so texture_ is never sampled while it is the attachment
      // being written.
      glBindTexture(GL_TEXTURE_2D, pass == 0 ? 0 : texture_);
      // Unit 0 is made active again so later texture calls do not touch unit 2.
      activeTexture_(GL_TEXTURE0);
      uniform1i_(passIndex_, pass);
      uniform2f_(renderSize_, static_cast<float>(width_), static_cast<float>(height_));
      // Immediate-mode quad over all of clip space, with texture coordinates from 0 to 1 at its
      // corners.
      glBegin(GL_QUADS);
      glTexCoord2f(0.0f, 0.0f);
      glVertex2f(-1.0f, -1.0f);
      glTexCoord2f(0.0f, 1.0f);
      glVertex2f(-1.0f, 1.0f);
      glTexCoord2f(1.0f, 1.0f);
      glVertex2f(1.0f, 1.0f);
      glTexCoord2f(1.0f, 0.0f);
      glVertex2f(1.0f, -1.0f);
      glEnd();
    }
    use_(0);
  }

 private:
  int width_;
  int height_;
  GLuint program_ = 0;
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
  GLint passIndex_ = -1;
  GLint renderSize_ = -1;
  GLint time_ = -1;
  GLint spread_ = -1;
  GLint size_ = -1;
  PFNGLCREATESHADERPROC createShader_;
  PFNGLSHADERSOURCEPROC shaderSource_;
  PFNGLCOMPILESHADERPROC compile_;
  PFNGLCREATEPROGRAMPROC createProgram_;
  PFNGLATTACHSHADERPROC attach_;
  PFNGLLINKPROGRAMPROC link_;
  PFNGLUSEPROGRAMPROC use_;
  PFNGLGETUNIFORMLOCATIONPROC location_;
  PFNGLUNIFORM1IPROC uniform1i_;
  PFNGLUNIFORM1FPROC uniform1f_;
  PFNGLUNIFORM2FPROC uniform2f_;
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers_;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer_;
  PFNGLFRAMEBUFFERTEXTURE2DPROC attachTexture_;
  PFNGLACTIVETEXTUREPROC activeTexture_;
};

// An ISF text drawn by the core, as a plugin draws it.
class CoreDrawn {
 public:
  // Members are built in declaration order, effect_ then time_ then core_, so the program and time
  // source that core_ takes exist when it is constructed.
  CoreDrawn(const char* text, int width, int height)
      : effect_({"BNCH", "Bench", "bench", 1, 0}, text, ""),
        core_(effect_.program, time_, PhaseRule::FromStart),
        state_(effect_.NewState()) {
    // Start only runs when the ISF text parsed without error, and ok_ also needs the core to
    // report Ready afterwards.
    ok_ = effect_.Error().empty() &&
          core_.Start(static_cast<float>(width), static_cast<float>(height)) && core_.Ready();
  }
  // Stop runs before the members are destroyed, while effect_ and time_ still exist.
  ~CoreDrawn() { core_.Stop(); }
  bool ok() const { return ok_; }
  const IsfEffect& effect() const { return effect_; }
  // Each call draws one frame into the given framebuffer with the state's current values.
  void Draw(GLuint output) {
    FrameRequest request;
    request.hostFramebuffer = output;
    core_.Draw(request, state_->Values());
  }

 private:
  IsfEffect effect_;
  SteadyTime time_;
  EffectCore core_;
  std::unique_ptr<EffectState> state_;
  bool ok_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  int width = 1280;
  int height = 720;
  int rounds = 9;
  int frames = 30;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--size" && i + 1 < argc) {
      // A size that does not scan leaves the defaults, in part or in full.
      std::sscanf(argv[++i], "%dx%d", &width, &height);
    } else if (flag == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (flag == "--frames" && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else if (flag == "--smoke") {
      width = 64;
      height = 64;
      rounds = 1;
      frames = 2;
    } else {
      std::fprintf(stderr,
                   "usage: bench_isf_passes [--size WxH] [--rounds N] [--frames N] [--smoke]\n");
      return 2;
    }
  }
  vantorel::host::EglHost host(width, height);
  if (!host.Ready()) {
    std::fprintf(stderr, "bench_isf_passes: making a context: %s\n", host.Error().c_str());
    return 1;
  }
  // Built after the host so their programs compile in its context; each has its own core, time
  // source and state.
  CoreDrawn blur(kBlur, width, height);
  CoreDrawn onePass(kOnePass, width, height);
  CoreDrawn persistent(kPersistent, width, height);
  if (!blur.ok() || !onePass.ok() || !persistent.ok()) {
    std::fprintf(stderr, "bench_isf_passes: an ISF text did not prepare\n");
    return 1;
  }
  // Made from blur's effect, so both sides compile identical vertex and fragment texts.
  BareBlur bare(host, blur.effect(), width, height);

  // Milliseconds per frame of one side, frames drawn back to back and finished.
  const auto timed = [&](const std::function<void()>& draw) {
    // One unmeasured frame, finished, keeps the side's first-draw cost and any work left over from
    // the previous side out of the timing.
    host.BindTarget();
    draw();
    glFinish();
    const Clock::time_point start = Clock::now();
    for (int f = 0; f < frames; ++f) draw();
    glFinish();
    // Milliseconds per frame: 30 frames in 90 ms gives 3.
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
  };
  std::vector<double> plugin;
  std::vector<double> bareTimes;
  std::vector<double> one;
  std::vector<double> kept;
  // Only the bare side advances this, by 0.01 per frame drawn, warm-up frames included; the core
  // sides read their own SteadyTime.
  float seconds = 0.0f;
  for (int round = 0; round < rounds; ++round) {
    // Each round starts with the next side, so drift falls on all alike.
    for (int turn = 0; turn < 4; ++turn) {
      // Round 0 runs cases 0, 1, 2, 3 and round 1 runs 1, 2, 3, 0, so each side takes each
      // position once every four rounds.
      switch ((round + turn) % 4) {
        case 0:
          plugin.push_back(timed([&] { blur.Draw(host.Framebuffer()); }));
          break;
        case 1:
          bareTimes.push_back(timed([&] { bare.Draw(host.Framebuffer(), seconds += 0.01f); }));
          break;
        case 2:
          one.push_back(timed([&] { onePass.Draw(host.Framebuffer()); }));
          break;
        default:
          kept.push_back(timed([&] { persistent.Draw(host.Framebuffer()); }));
          break;
      }
    }
  }
  const double pluginMs = bench::Median(plugin);
  const double bareMs = bench::Median(bareTimes);
  // ratio is bareMs over pluginMs, the plugin's speed as a share of bare: 4 ms for the plugin and
  // 3.2 ms bare give 0.8. two_pass_ms repeats the plugin's median because the blur is the two-pass
  // text.
  std::printf(
      "isf_passes plugin_fps=%.2f bare_fps=%.2f ratio=%.3f one_pass_ms=%.3f two_pass_ms=%.3f "
      "persistent_ms=%.3f\n",
      1000.0 / pluginMs, 1000.0 / bareMs, bareMs / pluginMs, bench::Median(one), pluginMs,
      bench::Median(kept));
  return 0;
}
