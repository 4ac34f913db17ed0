/*
 * Runs the live viewer. The constructor loads the plugin, applies preset and --set values to the
 * panel, starts playback, and opens a GLFW window with an ImGui context. Each pass of Run handles
 * keys, keeps a plugin instance matching the framebuffer size, advances playback, draws the
 * plugin, takes any due saves, then draws the panel on top and swaps buffers. Screenshots read the
 * back buffer before the panel is drawn. When the viewer owns the plugin's time, the screenshot
 * first redraws that moment from a fresh instance. Key presses and panel buttons lead to the same
 * Playback, panel and save methods.
 */
#include "ViewerApp.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl2.h>
#include <imgui.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "NumberedFile.h"
#include "PngFile.h"
#include "Preset.h"
#include "ToolError.h"
#include "vantorel/host/RowFlip.h"

namespace vtool {
namespace {

// This holds the description from GLFW's most recent error, so the constructor can quote it when
// glfwInit or window creation fails.
std::string lastGlfwError;

void OnGlfwError(int code, const char* description) {
  lastGlfwError = std::string(description) + " (GLFW error " + std::to_string(code) + ")";
}

using UseProgramFunction = void (*)(unsigned);
using ActiveTextureFunction = void (*)(unsigned);

// This prefix is shared by numbered screenshots and presets, so both count up within the same save
// folder.
constexpr const char* kSavePrefix = "vantorel-view-";

// Tests press keys at known frames: "FRAME:KEY,..." with KEY one of the names below.
std::vector<std::pair<uint32_t, int>> KeysForTests() {
  struct Named {
    const char* name;
    int key;
  };
  static constexpr Named kKeys[] = {{"R", GLFW_KEY_R},
                                    {"Space", GLFW_KEY_SPACE},
                                    {"Left", GLFW_KEY_LEFT},
                                    {"Right", GLFW_KEY_RIGHT}};
  std::vector<std::pair<uint32_t, int>> presses;
  // For example, "12:Space,30:Right" gives Space at frame 12 and Right at frame 30. Items without
  // a colon, and unknown key names, add nothing. A frame that is not a number parses as 0, which
  // Run never matches because it tests frame + 1.
  const char* text = std::getenv("VANTOREL_VIEW_TEST_KEYS");
  if (text == nullptr) return presses;
  std::string rest = text;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string item = rest.substr(0, comma);
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    const size_t colon = item.find(':');
    if (colon == std::string::npos) continue;
    const auto frame = static_cast<uint32_t>(std::strtoul(item.c_str(), nullptr, 10));
    for (const Named& named : kKeys) {
      if (item.substr(colon + 1) == named.name) presses.emplace_back(frame, named.key);
    }
  }
  return presses;
}

// This only answers whether something exists at the path, whatever it is; any stat failure counts
// as absent.
bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

}  // namespace

// Members are initialised in declaration order: plugin_ first, then panel_ and time_ from it, then
// playback_ on *time_. No instance exists yet; FollowSurface makes one later, so it starts on the
// time made here.
ViewerApp::ViewerApp(const ViewOptions& options)
    : options_(options),
      plugin_(options.pluginPath),
      panel_(plugin_),
      time_(MakePluginTime(plugin_)),
      playback_(*time_) {
  if (!plugin_.capabilities().openGL) {
    throw ToolError("checking plugin", options.pluginPath + ": does not render through OpenGL");
  }
  // The number of inputs is checked against the plugin before any file is opened.
  plugin_.CheckInputCount(options.inputs.size());
  inputs_ = OpenInputs(options.inputs);
  std::optional<double> start;
  // Preset values go in first. The --set loop below runs afterwards, so a parameter given both
  // ways ends with the --set value.
  if (!options.presetPath.empty()) {
    const Preset preset = LoadPreset(options.presetPath, plugin_);
    for (const ParameterAssignment& assignment : preset.assignments) {
      panel_.SetValue(assignment.index, assignment.value);
    }
    // A preset with a recorded time makes Start open paused at that moment, but only when the
    // plugin's time is controlled.
    start = preset.time;
  }
  for (const std::string& text : options.assignments) {
    const ParameterAssignment assignment = ParseAssignment(text, plugin_.parameters());
    panel_.SetValue(assignment.index, assignment.value);
  }
  playback_.Start(start);
  // This check runs before any window opens, so a name clash fails at once instead of at the first
  // screenshot.
  if (!options.screenshotPath.empty() && !options.overwrite && Exists(options.screenshotPath)) {
    throw ToolError("saving screenshot",
                    options.screenshotPath + ": exists; give --overwrite to replace it");
  }
  const Size size = ParseSize(options.size);
  if (!options.resize.empty()) resizeTo_ = ParseSize(options.resize);
  showPanel_ = !options.hidePanel;

  glfwSetErrorCallback(OnGlfwError);
  if (!glfwInit()) {
    throw ToolError("opening window",
                    lastGlfwError + " (is there a display? run under xvfb-run without one)");
  }
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  window_ =
      glfwCreateWindow(static_cast<int>(size.width), static_cast<int>(size.height),
                       ("vantorel-view: " + plugin_.identity().name).c_str(), nullptr, nullptr);
  if (window_ == nullptr) {
    // A throwing constructor never reaches the destructor, so GLFW has to be shut down here.
    glfwTerminate();
    throw ToolError("opening window", lastGlfwError);
  }
  glfwSetWindowUserPointer(window_, this);
  // Installed before ImGui's, which then passes keys on to it.
  glfwSetKeyCallback(window_, OnKey);
  glfwMakeContextCurrent(window_);
  // Swapping waits for one display refresh, which paces the loop and the real seconds passed to
  // Advance.
  glfwSwapInterval(1);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no layout file left in the working folder
  ImGui::StyleColorsDark();
  ImGui_ImplGlfw_InitForOpenGL(window_, true);
  ImGui_ImplOpenGL2_Init();
}

ViewerApp::~ViewerApp() {
  instance_.reset();  // code 19 while the context is still current
  // The input textures are released here, while the window's context still exists, before ImGui
  // and the window are torn down below.
  inputTextures_ = vantorel::host::InputTextures();
  ImGui_ImplOpenGL2_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window_);
  glfwTerminate();
}

void ViewerApp::OnKey(GLFWwindow* window, int key, int, int action, int) {
  // Releases are ignored. A held key arrives as GLFW_REPEAT and is passed on as a repeat.
  if (action == GLFW_RELEASE) return;
  // Keys typed into a panel field belong to the field.
  if (ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput) return;
  static_cast<ViewerApp*>(glfwGetWindowUserPointer(window))->HandleKey(key, action == GLFW_REPEAT);
}

void ViewerApp::HandleKey(int key, bool repeated) {
  // Held arrow keys step on; every other key acts once per press.
  if (key == GLFW_KEY_LEFT || key == GLFW_KEY_RIGHT) {
    // Left steps one frame back and Right one frame forward. Step also pauses, and does nothing
    // when the plugin's time is not controlled.
    playback_.Step(key == GLFW_KEY_LEFT ? -1 : 1);
    return;
  }
  if (repeated) return;
  switch (key) {
    case GLFW_KEY_SPACE:
      playback_.TogglePause();
      break;
    case GLFW_KEY_P:
      // Try reports a failed save and lets the viewer go on.
      Try([this] { SavePreset(); });
      break;
    case GLFW_KEY_R:
      panel_.ResetToDefaults();
      break;
    case GLFW_KEY_S:
    case GLFW_KEY_F12:
      // The screenshot is only flagged here. Run takes it after the plugin's frame is drawn and
      // before the panel.
      screenshotWanted_ = true;
      break;
    case GLFW_KEY_F:
    case GLFW_KEY_F11:
      ToggleFullscreen();
      break;
    case GLFW_KEY_H:
    case GLFW_KEY_TAB:
      showPanel_ = !showPanel_;
      break;
    case GLFW_KEY_Q:
    case GLFW_KEY_ESCAPE:
      glfwSetWindowShouldClose(window_, GLFW_TRUE);
      break;
    default:
      break;
  }
}

bool ViewerApp::FollowSurface() {
  int width = 0, height = 0;
  glfwGetFramebufferSize(window_, &width, &height);
  if (width <= 0 || height <= 0) return false;  // minimised
  // On the first call there is no instance yet, so one is always made. After that, a new instance
  // is made only when the framebuffer size changes.
  if (instance_ != nullptr && width == surfaceWidth_ && height == surfaceHeight_) return true;
  // A new viewport needs a new instance; the panel keeps the values and sends them again.
  instance_.reset();
  // Like the renderer's, the instance starts at the origin and its first frame jumps to now.
  time_->SetNow(0.0);
  instance_ = std::make_unique<PluginInstance>(plugin_, static_cast<uint32_t>(width),
                                               static_cast<uint32_t>(height));
  surfaceWidth_ = width;
  surfaceHeight_ = height;
  // Every value is marked changed, so the next SendChanges in DrawPlugin gives the new instance
  // all current values.
  panel_.MarkAllChanged();
  return true;
}

void ViewerApp::RestoreFixedFunctionState() {
  // The panel draws with fixed-function OpenGL; make sure no program or unit is left over.
  static auto useProgram = reinterpret_cast<UseProgramFunction>(glfwGetProcAddress("glUseProgram"));
  static auto activeTexture =
      reinterpret_cast<ActiveTextureFunction>(glfwGetProcAddress("glActiveTexture"));
  if (useProgram != nullptr) useProgram(0);
  if (activeTexture != nullptr) activeTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void ViewerApp::DrawPlugin() {
  glViewport(0, 0, surfaceWidth_, surfaceHeight_);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Changed values are sent before the draw, so the frame already shows them.
  panel_.SendChanges(*instance_);
  UploadInputsAt(playback_.Now());
  instance_->DrawFrame(0, inputTextures_);
  RestoreFixedFunctionState();
  // The viewport is set again after the plugin's draw, so the panel and any screenshot read cover
  // the whole surface.
  glViewport(0, 0, surfaceWidth_, surfaceHeight_);
}

void ViewerApp::UploadInputsAt(double seconds) {
  if (inputs_.empty()) return;
  // The renderer's moments are whole nanoseconds; the nearest keeps a step of 1/30 s on its frame.
  UploadInputs(inputs_, std::llround(seconds * 1e9), inputTextures_);
}

void ViewerApp::DrawMomentAfresh(double seconds) {
  // A new instance's first frame, as the renderer draws at its start: no history of Speed
  // changes or backward steps, only the values and the moment.
  time_->SetNow(0.0);
  // The instance is built while the time reads 0, and the time is then moved to `seconds`. The
  // instance's first frame therefore jumps straight to the moment.
  PluginInstance fresh(plugin_, static_cast<uint32_t>(surfaceWidth_),
                       static_cast<uint32_t>(surfaceHeight_));
  time_->SetNow(seconds);
  const std::vector<ParameterValue>& values = panel_.values();
  for (uint32_t index = 0; index < values.size(); ++index) {
    // Any refused value aborts the screenshot, since the picture would no longer match its preset.
    if (!fresh.SetParameter(index, values[index])) {
      throw ToolError("saving screenshot", "the plugin refused the value for \"" +
                                               plugin_.parameters()[index].name + "\"");
    }
  }
  glViewport(0, 0, surfaceWidth_, surfaceHeight_);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  UploadInputsAt(seconds);
  const bool drawn = fresh.DrawFrame(0, inputTextures_);
  RestoreFixedFunctionState();
  glViewport(0, 0, surfaceWidth_, surfaceHeight_);
  // The fresh instance is destroyed when this method returns, but its picture stays in the back
  // buffer for TakeScreenshot to read.
  if (!drawn) throw ToolError("saving screenshot", "the plugin failed to draw the moment");
}

void ViewerApp::TakeScreenshot() {
  // The picture must be the one its preset renders to, whatever the live instance went through.
  const std::optional<double> moment = playback_.Moment();
  // Without a moment, the plugin runs in real time, so the live frame already in the back buffer
  // is read as it is.
  if (moment) DrawMomentAfresh(*moment);
  const auto width = static_cast<uint32_t>(surfaceWidth_);
  const auto height = static_cast<uint32_t>(surfaceHeight_);
  // Each pixel takes four RGBA bytes; a 960-pixel row, for example, is 3840 bytes.
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> pixels(stride * height);
  std::vector<uint8_t> upright(pixels.size());
  glReadBuffer(GL_BACK);
  // An alignment of 1 stops OpenGL from padding rows, so each row takes exactly `stride` bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, surfaceWidth_, surfaceHeight_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL returns the bottom row first, while PNG stores the top row first.
  vantorel::host::CopyRowsFlipped(pixels.data(), upright.data(), stride, height);
  // The picture carries the values it shows, so vantorel-render --preset can draw it again.
  const PngText text{kPresetPngKeyword, FormatPreset(plugin_.identity(), plugin_.parameters(),
                                                     panel_.values(), moment)};
  const FileWriter write = [&](FILE* stream, const std::string& name) {
    WritePng(stream, name, width, height, upright.data(), text);
  };
  std::string path = options_.screenshotPath;
  if (path.empty()) {
    // SaveNumbered picks the file name and returns it, so the report below shows where the file
    // went.
    path = SaveNumbered(options_.saveFolder, kSavePrefix, ".png", write);
  } else {
    SaveNamed(path, options_.overwrite, write);
  }
  fprintf(stderr, "vantorel-view: saved %ux%u screenshot to %s\n", width, height, path.c_str());
}

void ViewerApp::SavePreset() {
  const std::string text =
      FormatPreset(plugin_.identity(), plugin_.parameters(), panel_.values(), playback_.Moment());
  const std::string path = SaveNumbered(
      options_.saveFolder, kSavePrefix, ".preset", [&text](FILE* stream, const std::string& name) {
        // A short write becomes a ToolError naming the file and the system error.
        if (fwrite(text.data(), 1, text.size(), stream) != text.size()) {
          throw ToolError("saving preset", name + ": " + strerror(errno));
        }
      });
  fprintf(stderr, "vantorel-view: saved preset to %s\n", path.c_str());
}

void ViewerApp::CopySettings() {
  // The values are formatted as --set arguments and copied to the clipboard, so they can be pasted
  // into another command line.
  const std::string arguments = FormatSetArguments(plugin_.parameters(), panel_.values());
  glfwSetClipboardString(window_, arguments.c_str());
  fprintf(stderr, "vantorel-view: copied to the clipboard: %s\n", arguments.c_str());
}

template <typename Save>
void ViewerApp::Try(const Save& save) {
  // Only ToolError is caught. Any other exception still leaves Run.
  try {
    save();
  } catch (const ToolError& error) {
    fprintf(stderr, "vantorel-view: %s\n", error.what());
  }
}

void ViewerApp::ToggleFullscreen() {
  // A window with a monitor is fullscreen; it goes back to the position and size saved when it
  // left windowed mode.
  if (glfwGetWindowMonitor(window_) != nullptr) {
    glfwSetWindowMonitor(window_, nullptr, windowedPlace_[0], windowedPlace_[1], windowedPlace_[2],
                         windowedPlace_[3], GLFW_DONT_CARE);
    return;
  }
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
  // Without a primary monitor or video mode, the window simply stays windowed.
  if (mode == nullptr) return;
  glfwGetWindowPos(window_, &windowedPlace_[0], &windowedPlace_[1]);
  glfwGetWindowSize(window_, &windowedPlace_[2], &windowedPlace_[3]);
  glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

void ViewerApp::Run() {
  uint32_t frame = 0;
  // Saving is done once the later of the two save frames is reached. For example, screenshotAfter
  // 5 and presetAfter 0 gives 5; both 0 gives 0, meaning no save ends the run.
  const uint32_t lastSave = std::max(options_.screenshotAfter, options_.presetAfter);
  double lastTime = glfwGetTime();
  const std::vector<std::pair<uint32_t, int>> testKeys = KeysForTests();
  while (!glfwWindowShouldClose(window_)) {
    glfwPollEvents();
    for (const auto& [at, key] : testKeys) {
      // A test key for frame N is handled before the draw that makes frame N.
      if (at == frame + 1) HandleKey(key, false);
    }
    if (!FollowSurface()) {
      // While the window is minimised, the loop waits for events instead of spinning. lastTime is
      // not updated, so the first drawn frame afterwards advances by the whole wait.
      glfwWaitEvents();
      continue;
    }
    const double now = glfwGetTime();
    playback_.Advance(now - lastTime);
    lastTime = now;
    DrawPlugin();
    ++frame;
    // The resize request is made once, after the first frame, so the next pass of FollowSurface
    // makes a new instance at the new size.
    if (frame == 1 && resizeTo_.width != 0) {
      glfwSetWindowSize(window_, static_cast<int>(resizeTo_.width),
                        static_cast<int>(resizeTo_.height));
    }
    const bool lastFrame = lastSave != 0 && frame >= lastSave;
    // Saves asked for on the command line fail the run; those asked for by hand are reported.
    if (frame == options_.presetAfter) SavePreset();
    // Taken before the panel is drawn, so the picture is the plugin's alone.
    if (frame == options_.screenshotAfter) TakeScreenshot();
    if (screenshotWanted_) {
      screenshotWanted_ = false;
      Try([this] { TakeScreenshot(); });
    }

    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    if (showPanel_) {
      const PanelRequests requests =
          panel_.Draw(instance_.get(), ImGui::GetIO().Framerate, playback_);
      if (requests.reset) panel_.ResetToDefaults();
      if (requests.screenshot) screenshotWanted_ = true;
      if (requests.savePreset) Try([this] { SavePreset(); });
      if (requests.copySettings) CopySettings();
      if (requests.togglePause) playback_.TogglePause();
      if (requests.step != 0) playback_.Step(requests.step);
      if (requests.fullscreen) ToggleFullscreen();
      if (requests.quit) glfwSetWindowShouldClose(window_, GLFW_TRUE);
    }
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window_);

    // The loop checks for its end only after the swap, so the last frame is shown with its panel.
    if (lastFrame || (options_.frames != 0 && frame >= options_.frames)) break;
  }
}

}  // namespace vtool
