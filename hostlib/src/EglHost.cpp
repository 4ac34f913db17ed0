/*
 * Makes a headless desktop OpenGL context through EGL and a framebuffer-object target to draw
 * into. The constructors call Open, which picks a display (a device through FindDeviceDisplay,
 * else Mesa's surfaceless platform), binds the OpenGL API, chooses a configuration or none,
 * creates a compatibility-profile context and makes it current without a surface; MakeTarget then
 * allocates an RGBA8 texture and attaches it to a framebuffer object. error_ is the state every
 * method shares: empty means ready, and each failing step writes it and returns false. Later
 * drawing and reading calls go through BindTarget first, which makes the context current again and
 * rebinds the target.
 */
#include "vantorel/host/EglHost.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantorel::host {

// A hit counts only when it starts the list or follows a space and ends the list or precedes a
// space. For "GL_A_ext GL_A" and "GL_A", the hit at 0 is followed by '_' and is rejected; the
// search resumes at 4, finds the hit at 9 after a space and before the terminator, and answers
// true.
bool HasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  const size_t length = std::strlen(name);
  for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

namespace {

// At least four uppercase hexadecimal digits after "0x": 255 gives "0x00FF".
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// Casts eglGetProcAddress's answer to the wanted pointer type; null when EGL resolves no such
// name.
template <typename Function>
Function Load(const char* name) {
  return reinterpret_cast<Function>(eglGetProcAddress(name));
}

// The core framebuffer-object functions, fetched for the current context.
struct FramebufferFunctions {
  // Each object looks up all five names when constructed, so the methods below build one where
  // they need the functions.
  PFNGLGENFRAMEBUFFERSPROC gen = Load<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
  PFNGLBINDFRAMEBUFFERPROC bind = Load<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
  PFNGLFRAMEBUFFERTEXTURE2DPROC attach =
      Load<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
  PFNGLCHECKFRAMEBUFFERSTATUSPROC check =
      Load<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
  PFNGLDELETEFRAMEBUFFERSPROC remove = Load<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");

  // All five must resolve; MakeTarget refuses to build a target otherwise, and the destructor then
  // skips deleting the framebuffer.
  bool Complete() const {
    return gen != nullptr && bind != nullptr && attach != nullptr && check != nullptr &&
           remove != nullptr;
  }
};

// A device display that initialises, or EGL_NO_DISPLAY. With anyVendor false, devices that
// Mesa drives are passed over: Mesa is reached through the surfaceless platform instead.
EGLDisplay FindDeviceDisplay(bool anyVendor, std::string* why) {
  // Client extensions are queried on EGL_NO_DISPLAY; the device platform needs
  // EGL_EXT_platform_device plus either enumeration extension.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(client, "EGL_EXT_platform_device") ||
      !(HasExtension(client, "EGL_EXT_device_enumeration") ||
        HasExtension(client, "EGL_EXT_device_base"))) {
    *why = "EGL has no device platform (EGL_EXT_platform_device, EGL_EXT_device_enumeration)";
    return EGL_NO_DISPLAY;
  }
  auto queryDevices = Load<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
  auto queryDeviceString = Load<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
  EGLint count = 0;
  // The first query passes no array and only counts devices; the second fills the array and may
  // lower count.
  if (queryDevices == nullptr || queryDeviceString == nullptr ||
      !queryDevices(0, nullptr, &count) || count <= 0) {
    *why = "eglQueryDevicesEXT found no device (EGL error " + Hex(eglGetError()) + ")";
    return EGL_NO_DISPLAY;
  }
  std::vector<EGLDeviceEXT> devices(static_cast<size_t>(count));
  if (!queryDevices(count, devices.data(), &count)) {
    *why = "eglQueryDevicesEXT (EGL error " + Hex(eglGetError()) + ")";
    return EGL_NO_DISPLAY;
  }
  *why = "no usable EGL device";
  for (EGLint i = 0; i < count; ++i) {
    const char* extensions = queryDeviceString(devices[i], EGL_EXTENSIONS);
    // With anyVendor false, devices marked as Mesa software devices are skipped before any display
    // is made for them.
    if (!anyVendor && HasExtension(extensions, "EGL_MESA_device_software")) continue;
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
    if (display == EGL_NO_DISPLAY) continue;
    if (!eglInitialize(display, nullptr, nullptr)) {
      *why = "eglInitialize on device " + std::to_string(i) + " (EGL error " + Hex(eglGetError()) +
             ")";
      continue;
    }
    const char* vendor = eglQueryString(display, EGL_VENDOR);
    // The vendor string is known only after initialising, so Mesa-driven hardware devices are
    // skipped here rather than above.
    if (!anyVendor && vendor != nullptr && std::strstr(vendor, "Mesa") != nullptr) continue;
    return display;
  }
  return EGL_NO_DISPLAY;
}

struct NamedPlatform {
  const char* name;
  EglPlatform platform;
};
// This order gives EglPlatformNames its order and the list in EglPlatformFromEnvironment's
// message.
constexpr NamedPlatform kPlatforms[] = {{"auto", EglPlatform::Automatic},
                                        {"surfaceless", EglPlatform::Surfaceless},
                                        {"device", EglPlatform::Device}};

}  // namespace

bool EglPlatformNamed(const std::string& name, EglPlatform* platform) {
  for (const NamedPlatform& named : kPlatforms) {
    if (name == named.name) {
      *platform = named.platform;
      return true;
    }
  }
  return false;
}

std::vector<std::string> EglPlatformNames() {
  std::vector<std::string> names;
  for (const NamedPlatform& named : kPlatforms) names.push_back(named.name);
  return names;
}

// Unset and empty both mean Automatic; *error is written only for an unknown value, e.g. "gpu"
// gives a message ending "is not one of auto, surfaceless, device".
bool EglPlatformFromEnvironment(EglPlatform* platform, std::string* error) {
  const char* value = std::getenv("VANTOREL_EGL_PLATFORM");
  const std::string text = value != nullptr ? value : "";
  if (text.empty()) {
    *platform = EglPlatform::Automatic;
    return true;
  }
  if (EglPlatformNamed(text, platform)) return true;
  std::string names;
  for (const std::string& name : EglPlatformNames()) names += (names.empty() ? "" : ", ") + name;
  *error = "VANTOREL_EGL_PLATFORM: \"" + text + "\" is not one of " + names;
  return false;
}

EglHost::EglHost(int width, int height, EglPlatform platform) {
  // MakeTarget runs only after Open succeeds; a failure in either leaves error_ set and Ready()
  // false.
  if (Open(platform)) MakeTarget(width, height);
}

EglHost::EglHost(int width, int height) {
  EglPlatform platform = EglPlatform::Automatic;
  // A bad environment value leaves its message in error_, so no display is opened and Ready() is
  // false.
  if (!EglPlatformFromEnvironment(&platform, &error_)) return;
  if (Open(platform)) MakeTarget(width, height);
}

EglHost::~EglHost() {
  auto display = static_cast<EGLDisplay>(display_);
  auto context = static_cast<EGLContext>(context_);
  // Returns early when Open never created a context.
  if (context == EGL_NO_CONTEXT) return;
  // OpenGL calls act on the current context, so the target's objects are deleted only when this
  // context is current on this thread; otherwise only the context itself is destroyed.
  if (eglGetCurrentContext() == context) {
    FramebufferFunctions framebuffers;
    if (framebuffers.Complete()) {
      framebuffers.bind(GL_FRAMEBUFFER, 0);
      if (framebuffer_ != 0) framebuffers.remove(1, &framebuffer_);
    }
    if (colorTexture_ != 0) glDeleteTextures(1, &colorTexture_);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  // The display stays initialised: other hosts in this process may share it.
  eglDestroyContext(display, context);
  // Frees the calling thread's EGL state, including its bound API and last error.
  eglReleaseThread();
}

bool EglHost::Fail(const std::string& step) {
  // eglGetError answers the thread's last EGL error, so Fail must come straight after the failing
  // EGL call.
  error_ = step + " failed (EGL error " + Hex(static_cast<unsigned>(eglGetError())) + ")";
  return false;
}

bool EglHost::FailGl(const std::string& step, unsigned glError) {
  error_ = step + " failed (OpenGL error " + Hex(glError) + ")";
  return false;
}

bool EglHost::Open(EglPlatform platform) {
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (client == nullptr) return Fail("eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS)");

  EGLDisplay display = EGL_NO_DISPLAY;
  std::string deviceWhy;
  // Automatic and Device both try a device first: Device accepts any vendor and fails without one,
  // while Automatic skips Mesa devices and falls back to surfaceless.
  if (platform != EglPlatform::Surfaceless) {
    display = FindDeviceDisplay(platform == EglPlatform::Device, &deviceWhy);
    if (display == EGL_NO_DISPLAY && platform == EglPlatform::Device) {
      error_ = "choosing an EGL device: " + deviceWhy;
      return false;
    }
    if (display != EGL_NO_DISPLAY) platformName_ = "device";
  }
  // When Automatic found no device, deviceWhy is kept so the message below can name both failures.
  if (display == EGL_NO_DISPLAY) {
    if (!HasExtension(client, "EGL_MESA_platform_surfaceless")) {
      error_ = "eglGetPlatformDisplay: EGL lacks EGL_MESA_platform_surfaceless";
      if (!deviceWhy.empty()) error_ += "; and " + deviceWhy;
      return false;
    }
    display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return Fail("eglGetPlatformDisplay(surfaceless)");
    if (!eglInitialize(display, nullptr, nullptr)) return Fail("eglInitialize(surfaceless)");
    platformName_ = "surfaceless";
  }
  display_ = display;

  // eglCreateContext makes a context for the API bound on this thread, so desktop OpenGL must be
  // bound first.
  if (!eglBindAPI(EGL_OPENGL_API)) return Fail("eglBindAPI(EGL_OPENGL_API)");
  // Any configuration that renders desktop OpenGL, with any surface type, since no surface is ever
  // made.
  const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_DONT_CARE,
                           EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, wanted, &config, 1, &count)) return Fail("eglChooseConfig");
  // With no matching configuration, a context is made without one when the display supports
  // EGL_KHR_no_config_context.
  if (count < 1) {
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
      error_ = "eglChooseConfig: no configuration renders desktop OpenGL";
      return false;
    }
    config = EGL_NO_CONFIG_KHR;
  }
  // The plugin draws with the fixed-function pipeline: a compatibility profile is needed.
  const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                  EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, compatibility);
  if (context == EGL_NO_CONTEXT) return Fail("eglCreateContext(OpenGL, compatibility profile)");
  context_ = context;
  // No surfaces are bound, so all drawing must go to the framebuffer object made next.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    return Fail("eglMakeCurrent without a surface");
  }
  return true;
}

bool EglHost::MakeTarget(int width, int height) {
  if (width <= 0 || height <= 0) {
    error_ = "making the render target: size " + std::to_string(width) + " x " +
             std::to_string(height) + " is empty";
    return false;
  }
  FramebufferFunctions framebuffers;
  if (!framebuffers.Complete()) {
    error_ = "making the render target: the context has no framebuffer objects";
    return false;
  }
  // Drains up to 32 earlier errors so the check after glTexImage2D sees only this allocation's
  // error; the cap ends the loop if glGetError never reports none.
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
  }
  // Resize reuses the texture and framebuffer names and reallocates only the storage.
  if (colorTexture_ == 0) glGenTextures(1, &colorTexture_);
  glBindTexture(GL_TEXTURE_2D, colorTexture_);
  // NEAREST avoids the default minification filter's need for mipmap levels that this texture
  // never gets.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (GLenum glError = glGetError(); glError != GL_NO_ERROR) {
    return FailGl("glTexImage2D(" + std::to_string(width) + " x " + std::to_string(height) + ")",
                  glError);
  }
  if (framebuffer_ == 0) framebuffers.gen(1, &framebuffer_);
  framebuffers.bind(GL_FRAMEBUFFER, framebuffer_);
  framebuffers.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
  const GLenum status = framebuffers.check(GL_FRAMEBUFFER);
  // On an incomplete status the framebuffer stays bound and width_ and height_ keep their earlier
  // values.
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error_ = "making the render target: framebuffer incomplete (status " + Hex(status) + ")";
    return false;
  }
  width_ = width;
  height_ = height;
  // The size is recorded and the viewport set only once the target is complete.
  glViewport(0, 0, width_, height_);
  return true;
}

std::string EglHost::Vendor() const {
  // glGetString answers for the current context; null becomes an empty string.
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
  return text != nullptr ? text : "";
}

std::string EglHost::Renderer() const {
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return text != nullptr ? text : "";
}

bool EglHost::BindTarget() {
  if (!Ready()) return false;
  auto display = static_cast<EGLDisplay>(display_);
  auto context = static_cast<EGLContext>(context_);
  // eglMakeCurrent is called only when another context, or none, is current on this thread.
  if (eglGetCurrentContext() != context &&
      !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    return Fail("eglMakeCurrent without a surface");
  }
  FramebufferFunctions framebuffers;
  // Binds even when already bound, since the bindings a plugin left are unknown.
  framebuffers.bind(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  return true;
}

bool EglHost::Resize(int width, int height) {
  if (!BindTarget()) return false;
  return MakeTarget(width, height);
}

void EglHost::Clear(float red, float green, float blue, float alpha) {
  if (!BindTarget()) return;
  glClearColor(red, green, blue, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<uint8_t> EglHost::ReadPixels() {
  if (!BindTarget()) return {};
  // Sizes are widened before multiplying, so the product cannot overflow int: 640 x 480 gives
  // 1228800 bytes.
  std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  // Alignment 1 keeps rows exactly width * 4 bytes apart whatever a plugin left set: with
  // alignment 8, a 3-pixel row of 12 bytes would be padded to 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

std::vector<uint8_t> EglHost::Pixel(int x, int y) {
  std::vector<uint8_t> pixel(4, 0);
  // Bounds are checked before binding, so a point outside the target gives zeros without any
  // OpenGL call.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !BindTarget()) return pixel;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

void* EglHost::ProcAddress(const char* name) const {
  // The same lookup as Load, untyped, for callers that cast to their own function types.
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace vantorel::host
