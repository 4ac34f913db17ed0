// The live viewer: one window, one plugin instance sized to it, and the parameter panel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "InputReader.h"
#include "ParameterAssignment.h"
#include "ParameterPanel.h"
#include "Playback.h"
#include "PluginLibrary.h"
#include "ViewOptions.h"

struct GLFWwindow;

namespace vtool {

class ViewerApp {
 public:
  // Loads the plugin and opens the window. Throws ToolError.
  explicit ViewerApp(const ViewOptions& options);
  ~ViewerApp();
  ViewerApp(const ViewerApp&) = delete;
  ViewerApp& operator=(const ViewerApp&) = delete;

  // Runs until the window closes or a frame limit is reached. Throws ToolError.
  void Run();

 private:
  static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
  void HandleKey(int key, bool repeated);
  // Makes a new instance when the drawing surface changed size; false while it is empty.
  bool FollowSurface();
  void DrawPlugin();
  // Uploads every input's picture at the moment. Throws ToolError.
  void UploadInputsAt(double seconds);
  // Draws the plugin at `seconds` from a new instance into the back buffer. Throws ToolError.
  void DrawMomentAfresh(double seconds);
  void TakeScreenshot();
  void SavePreset();
  void CopySettings();
  // Runs a save the user asked for: a failure is reported and the viewer goes on.
  template <typename Save>
  void Try(const Save& save);
  void ToggleFullscreen();
  void RestoreFixedFunctionState();

  ViewOptions options_;
  PluginLibrary plugin_;
  ParameterPanel panel_;
  std::unique_ptr<PluginTime> time_;
  Playback playback_;
  GLFWwindow* window_ = nullptr;
  std::unique_ptr<PluginInstance> instance_;
  InputReaders inputs_;
  vantorel::host::InputTextures inputTextures_;  // released while the context is current
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  bool showPanel_ = true;
  bool screenshotWanted_ = false;
  Size resizeTo_;                        // 0x0: no resize asked for
  int windowedPlace_[4] = {0, 0, 0, 0};  // x, y, width, height before fullscreen
};

}  // namespace vtool
