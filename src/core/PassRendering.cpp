// Programs drawn in passes: the buffers each pass draws into, their sizes from expressions
// evaluated each frame, the ISF uniforms, and the last pass's picture in the host's framebuffer.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/EffectCore.h"
#include "core/Expression.h"
#include "core/FloatConversion.h"
#include "core/GlslText.h"
#include "core/TexturedQuad.h"
#include "gl/OpenGL.h"

namespace {

constexpr GLenum kRgba32f = 0x8814;  // GL_RGBA32F_ARB
// Units 0 and 1 hold the inputs; buffers and imported pictures follow.
constexpr int kFirstBufferUnit = 2;
// No pass buffer is made larger than this on either side.
constexpr double kLargestSide = 16384.0;

}  // namespace

// A pass's buffer: two textures for a persistent one, which reads last frame's while it draws.
struct PassBuffer {
  // The pass target's name; the program samples the buffer through a uniform of this name and
  // reads its size through the prefixed one.
  std::string name;
  // Both flags come from the first pass that names this target; later passes drawing into it do
  // not change them.
  bool persistent = false;
  bool floating = false;
  // A buffer that does not persist only ever uses textures[0]; textures[1] stays 0.
  GLuint textures[2] = {0, 0};
  GLuint framebuffer = 0;
  // Zero until the first DrawPasses, so that frame always counts as a resize and allocates the
  // textures.
  int width = 0;
  int height = 0;
  // Flips between 0 and 1 after each draw of a persistent buffer and stays 0 for any other.
  int latest = 0;  // the texture holding what was drawn last
  // Locations of the buffer's sampler and its size uniform; -1 where the program declares none,
  // and that uniform is then never set.
  GLint sampler = -1;
  GLint size = -1;
  // kFirstBufferUnit plus the buffer's index: the first buffer samples from unit 2, the second
  // from unit 3.
  int unit = 0;
};

struct EffectCore::Passes {
  std::vector<PassBuffer> buffers;  // one per distinct target name
  std::vector<int> bufferOfPass;    // index into buffers, or -1 for the host's framebuffer
  // Each pass's width and height from the latest DrawPasses, indexed by pass, including passes
  // drawn into the host's framebuffer.
  std::vector<std::pair<int, int>> sizes;
  // Imported pictures' textures in the plan's order, on the units after the buffers'.
  std::vector<GLuint> imported;
  std::vector<GLint> importedSizes;
  // Locations of the inputs' "_isf_size_" uniforms, set each frame from the channel resolutions.
  GLint inputSizes[2] = {-1, -1};
  GLint passIndex = -1;
  GLint renderSize = -1;
  GLint time = -1;
  GLint timeDelta = -1;
  GLint frameIndex = -1;
  GLint date = -1;
  // The program may leave pixels undrawn: a persistent buffer's drawing then starts from its
  // last picture, not from the one before it.
  bool discards = false;
};

// Here, where the passes' state is a complete type.
EffectCore::EffectCore(const FragmentProgram& declared, TimeSource& time, PhaseRule rule)
    : timeSource(&time), phaseRule(rule), extensions(), shader(), program(declared) {}

EffectCore::~EffectCore() = default;

namespace {

// The uniform that carries a sampler's size, for example "_isf_size_bufferA" for a sampler named
// bufferA.
std::string SizeUniform(const std::string& image) {
  return "_isf_size_" + image;
}

}  // namespace

// Drops any earlier pass state, then for a program drawn in passes locates its uniforms, gives
// each distinct non-empty target one buffer and uploads the imported pictures. Buffer textures are
// made later, by the first DrawPasses. Returns true on every path.
bool EffectCore::PreparePasses() {
  passes.reset();
  const MultiPass* plan = program.multiPass;
  // A single-pass program leaves passes null.
  if (plan == nullptr) return true;
  auto made = std::make_unique<Passes>();
  for (int i = 0; i < 2; ++i) {
    const char* name = plan->inputSamplers[i];
    if (name == nullptr) continue;
    int32_t& slot = i == 0 ? uniforms.channel0 : uniforms.channel1;
    // A name the earlier lookups found keeps the slot; the plan's sampler fills it only while it
    // is still -1.
    if (slot < 0) slot = shader.UniformLocation(name);
    made->inputSizes[i] = shader.UniformLocation(SizeUniform(name).c_str());
  }
  for (uint32_t p = 0; p < plan->passCount; ++p) {
    const PassPlan& pass = plan->passes[p];
    // A null target is taken as "", drawn into the host's framebuffer.
    const std::string target = pass.target != nullptr ? pass.target : "";
    int found = -1;
    for (size_t b = 0; b < made->buffers.size(); ++b) {
      if (made->buffers[b].name == target) found = static_cast<int>(b);
    }
    // Passes with the same target share one buffer. An empty target never matches a buffer, since
    // none is made with an empty name, so its pass keeps -1.
    if (!target.empty() && found < 0) {
      PassBuffer buffer;
      buffer.name = target;
      buffer.persistent = pass.persistent;
      buffer.floating = pass.floating;
      buffer.unit = kFirstBufferUnit + static_cast<int>(made->buffers.size());
      buffer.sampler = shader.UniformLocation(target.c_str());
      buffer.size = shader.UniformLocation(SizeUniform(target).c_str());
      made->buffers.push_back(buffer);
      found = static_cast<int>(made->buffers.size()) - 1;
    }
    made->bufferOfPass.push_back(found);
  }
  made->passIndex = shader.UniformLocation("PASSINDEX");
  made->renderSize = shader.UniformLocation("RENDERSIZE");
  made->time = shader.UniformLocation("TIME");
  made->timeDelta = shader.UniformLocation("TIMEDELTA");
  made->frameIndex = shader.UniformLocation("FRAMEINDEX");
  made->date = shader.UniformLocation("DATE");
  // Decided from the text with comments stripped, so a "discard" that appears only in a comment
  // does not turn on the copy DrawPasses makes before each draw into a persistent buffer.
  made->discards = program.fragmentSource != nullptr &&
                   HasWord(WithoutComments(program.fragmentSource), "discard");

  // Samplers keep their units; the program is bound while it is prepared.
  for (const PassBuffer& buffer : made->buffers) {
    if (buffer.sampler >= 0) extensions.glUniform1iARB(buffer.sampler, buffer.unit);
  }
  // Imported pictures follow the buffers: with two buffers, image 0 samples from unit 4.
  const int firstImageUnit = kFirstBufferUnit + static_cast<int>(made->buffers.size());
  for (uint32_t i = 0; i < plan->imageCount; ++i) {
    const ImportedImage& image = plan->images[i];
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The pixel rows are read tightly packed, with no padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width),
                 static_cast<GLsizei>(image.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    made->imported.push_back(texture);
    const GLint sampler = shader.UniformLocation(image.name);
    // The texture is uploaded even when the program never samples it, so imported and
    // importedSizes stay indexed like plan.images.
    if (sampler >= 0) extensions.glUniform1iARB(sampler, firstImageUnit + static_cast<int>(i));
    made->importedSizes.push_back(shader.UniformLocation(SizeUniform(image.name).c_str()));
  }
  passes = std::move(made);
  return true;
}

// Deletes every buffer's framebuffer and textures and every imported texture, then drops the
// state; it does nothing when there is none.
void EffectCore::ReleasePasses() {
  if (passes == nullptr) return;
  for (PassBuffer& buffer : passes->buffers) {
    if (buffer.framebuffer != 0) extensions.glDeleteFramebuffersEXT(1, &buffer.framebuffer);
    for (GLuint& texture : buffer.textures) {
      if (texture != 0) glDeleteTextures(1, &texture);
      texture = 0;
    }
    buffer.framebuffer = 0;
  }
  for (GLuint& texture : passes->imported) {
    if (texture != 0) glDeleteTextures(1, &texture);
  }
  passes.reset();
}

// A copy of the sizes DrawPasses worked out last; empty when no passes are prepared.
std::vector<std::pair<int, int>> EffectCore::PassSizes() const {
  return passes != nullptr ? passes->sizes : std::vector<std::pair<int, int>>{};
}

namespace {

// Reuses an existing texture name and reallocates its storage with no data, so its contents are
// undefined; DrawPasses clears after every resize for that reason. Leaves GL_TEXTURE_2D unbound on
// the active unit.
void MakeTexture(GLuint* texture, int width, int height, bool floating) {
  if (*texture == 0) glGenTextures(1, texture);
  glBindTexture(GL_TEXTURE_2D, *texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, floating ? kRgba32f : GL_RGBA, width, height, 0, GL_RGBA,
               floating ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

// Needs passes and program.multiPass to be set. It sizes and clears the buffers, sets the
// per-frame uniforms, draws every pass in order, then puts the last pass's picture into the host's
// framebuffer when that pass drew into a buffer.
void EffectCore::DrawPasses(const FrameInputs& inputs, GLuint hostFramebuffer,
                            const PatternValues& values) {
  Passes& state = *passes;
  const MultiPass& plan = *program.multiPass;
  // Truncated and kept at 1 or more: a viewport 0.6 wide gives 1.
  const int outputWidth = std::max(1, TruncateToInt32(viewportWidth));
  const int outputHeight = std::max(1, TruncateToInt32(viewportHeight));

  // $WIDTH, $HEIGHT and the named uniforms' first components, for the size expressions.
  const ExpressionLookup lookup = [&](const std::string& name, double* value) {
    // The comma stores the value and returns true.
    if (name == "WIDTH") return *value = outputWidth, true;
    if (name == "HEIGHT") return *value = outputHeight, true;
    size_t offset = 0;
    // Named values are packed one after another: with uniforms a (2 components) and b (1), b reads
    // namedValues[2]. A name matching none returns false.
    for (uint32_t i = 0; i < program.namedUniformCount; ++i) {
      if (name == program.namedUniforms[i].name) {
        *value = values.namedValues != nullptr ? values.namedValues[offset] : 0.0;
        return true;
      }
      offset += program.namedUniforms[i].components;
    }
    return false;
  };
  // An empty, unreadable or non-finite expression falls back to the output size.
  const auto sizeOf = [&](const char* expression, int fallback) {
    double value = fallback;
    std::string error;
    if (expression == nullptr || expression[0] == '\0' ||
        !EvaluateExpression(expression, lookup, &value, &error) || !std::isfinite(value)) {
      return fallback;
    }
    // Floored and clamped to 1..kLargestSide: "$WIDTH/3" at width 1000 gives 333, 0.5 gives 1 and
    // 1e6 gives 16384.
    return static_cast<int>(std::fmin(std::fmax(std::floor(value), 1.0), kLargestSide));
  };

  // The host's viewport, before the buffers' clears move it.
  GLint hostViewport[4] = {0, 0, 0, 0};
  // Read before the loop below, whose clears move the viewport, and restored after every draw into
  // the host.
  glGetIntegerv(GL_VIEWPORT, hostViewport);
  state.sizes.assign(plan.passCount, {outputWidth, outputHeight});
  for (uint32_t p = 0; p < plan.passCount; ++p) {
    state.sizes[p] = {sizeOf(plan.passes[p].widthExpression, outputWidth),
                      sizeOf(plan.passes[p].heightExpression, outputHeight)};
    const int b = state.bufferOfPass[p];
    // Passes drawn into the host's framebuffer get a size but have no buffer to allocate.
    if (b < 0) continue;
    PassBuffer& buffer = state.buffers[static_cast<size_t>(b)];
    const auto [width, height] = state.sizes[p];
    // The framebuffer is made once per buffer and kept across frames.
    const bool fresh = buffer.framebuffer == 0;
    if (fresh) extensions.glGenFramebuffersEXT(1, &buffer.framebuffer);
    // A new size starts cleared, persistent or not; a passing buffer is cleared each frame.
    const bool resized = buffer.width != width || buffer.height != height;
    if (resized) {
      // A persistent buffer needs both textures, one read while the other is drawn.
      for (int t = 0; t < (buffer.persistent ? 2 : 1); ++t) {
        MakeTexture(&buffer.textures[t], width, height, buffer.floating);
      }
      buffer.width = width;
      buffer.height = height;
    }
    // Clearing both textures after a resize makes the previous frame's picture read as transparent
    // black.
    if (resized || !buffer.persistent) {
      extensions.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, buffer.framebuffer);
      for (int t = 0; t < (buffer.persistent ? 2 : 1); ++t) {
        extensions.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                             GL_TEXTURE_2D, buffer.textures[t], 0);
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
      }
    }
  }

  // Values that do not change from pass to pass are set once per frame.
  if (state.time >= 0) extensions.glUniform1fARB(state.time, time);
  if (state.timeDelta >= 0) extensions.glUniform1fARB(state.timeDelta, timeDelta);
  if (state.frameIndex >= 0) extensions.glUniform1iARB(state.frameIndex, framesDrawn);
  if (state.date >= 0) {
    // date[0] counts years from 1900, so DATE gets the full year.
    extensions.glUniform4fARB(state.date, date[0] + 1900.0f, date[1], date[2], date[3]);
  }
  for (int i = 0; i < 2; ++i) {
    if (state.inputSizes[i] >= 0) {
      extensions.glUniform2fARB(state.inputSizes[i], channelResolution[i][0],
                                channelResolution[i][1]);
    }
  }
  for (uint32_t i = 0; i < plan.imageCount; ++i) {
    if (state.importedSizes[i] >= 0) {
      extensions.glUniform2fARB(state.importedSizes[i], static_cast<float>(plan.images[i].width),
                                static_cast<float>(plan.images[i].height));
    }
  }
  const int firstImageUnit = kFirstBufferUnit + static_cast<int>(state.buffers.size());
  // Imported pictures are bound once here; the passes never rebind their units.
  for (size_t i = 0; i < state.imported.size(); ++i) {
    extensions.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(firstImageUnit + i));
    glBindTexture(GL_TEXTURE_2D, state.imported[i]);
  }

  int lastBuffer = -1;
  for (uint32_t p = 0; p < plan.passCount; ++p) {
    const int b = state.bufferOfPass[p];
    const auto [width, height] = state.sizes[p];
    // Every buffer is sampled as it stands: what earlier passes drew this frame, and a
    // persistent one's last drawing, which its own pass reads while it draws the other texture.
    for (size_t other = 0; other < state.buffers.size(); ++other) {
      const PassBuffer& buffer = state.buffers[other];
      // A buffer is not sampled while it is drawn into: drivers take that loop slowly, and its
      // picture would be undefined anyway.
      const bool drawnNow = static_cast<int>(other) == b && !buffer.persistent;
      extensions.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(buffer.unit));
      // A persistent buffer's own pass reads textures[latest] here while it draws the other
      // texture.
      glBindTexture(GL_TEXTURE_2D, drawnNow ? 0 : buffer.textures[buffer.latest]);
      if (buffer.size >= 0) {
        extensions.glUniform2fARB(buffer.size, static_cast<float>(buffer.width),
                                  static_cast<float>(buffer.height));
      }
    }
    extensions.glActiveTexture(GL_TEXTURE0);
    if (b >= 0) {
      PassBuffer& buffer = state.buffers[static_cast<size_t>(b)];
      // With latest 0 the pass draws into texture 1; the flip after Draw then makes 1 the latest.
      const int drawn = buffer.persistent ? 1 - buffer.latest : 0;
      extensions.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, buffer.framebuffer);
      if (buffer.persistent && state.discards) {
        // What the pass discards keeps the last picture: copy it into the texture drawn now.
        extensions.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                             GL_TEXTURE_2D, buffer.textures[buffer.latest], 0);
        glBindTexture(GL_TEXTURE_2D, buffer.textures[drawn]);
        // Copies a width by height region from the lower-left corner of the attached latest
        // texture into the texture drawn now.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
        glBindTexture(GL_TEXTURE_2D, 0);
      }
      extensions.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                           GL_TEXTURE_2D, buffer.textures[drawn], 0);
      glViewport(0, 0, width, height);
    } else {
      extensions.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, hostFramebuffer);
      glViewport(hostViewport[0], hostViewport[1], hostViewport[2], hostViewport[3]);
    }
    // Zero-based: the first pass gets 0.
    if (state.passIndex >= 0) extensions.glUniform1iARB(state.passIndex, static_cast<GLint>(p));
    if (state.renderSize >= 0) {
      extensions.glUniform2fARB(state.renderSize, static_cast<float>(width),
                                static_cast<float>(height));
    }
    Draw(inputs);
    if (b >= 0) {
      PassBuffer& buffer = state.buffers[static_cast<size_t>(b)];
      // The flip comes after Draw so that later passes this frame and the next frame read the new
      // picture.
      if (buffer.persistent) buffer.latest = 1 - buffer.latest;
    }
    // Only the final pass's value matters after the loop.
    lastBuffer = b;
  }

  // The last pass may have left a buffer bound, so the host's framebuffer and viewport are
  // restored in every case.
  extensions.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, hostFramebuffer);
  glViewport(hostViewport[0], hostViewport[1], hostViewport[2], hostViewport[3]);
  // A last pass into a buffer: its picture is the frame's.
  if (lastBuffer >= 0) {
    const PassBuffer& buffer = state.buffers[static_cast<size_t>(lastBuffer)];
    // The shader is unbound so that the fixed-function textured quad copies the buffer's picture
    // over the whole host viewport.
    shader.Unbind();
    extensions.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, buffer.textures[buffer.latest]);
    glEnable(GL_TEXTURE_2D);
    DrawTexturedQuad(1.0f, 1.0f);
    glDisable(GL_TEXTURE_2D);
  }
  // Clears every unit from kFirstBufferUnit up to the last imported picture's, leaving no pass
  // texture bound for the host.
  for (size_t unit = 0; unit < state.buffers.size() + state.imported.size(); ++unit) {
    extensions.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(kFirstBufferUnit + unit));
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  extensions.glActiveTexture(GL_TEXTURE0);
}
