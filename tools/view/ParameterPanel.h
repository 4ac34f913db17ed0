// The window of controls, one per declared parameter: a slider with a typed value, a switch, or
// a text field, with the plugin's own display text only where it says more than the control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Playback.h"
#include "PluginLibrary.h"

namespace vtool {

// What the user asked for from the panel's buttons this frame.
struct PanelRequests {
  bool reset = false;
  bool screenshot = false;
  bool savePreset = false;
  bool copySettings = false;
  bool fullscreen = false;
  bool quit = false;
  bool togglePause = false;
  int step = 0;  // frames to step: -1 back, 1 forth
};

class ParameterPanel {
 public:
  explicit ParameterPanel(const PluginLibrary& plugin);

  const std::vector<ParameterValue>& values() const { return values_; }
  // Sets one value from outside the panel (a preset, --set) and marks it changed.
  void SetValue(uint32_t index, const ParameterValue& value);
  // Marks every parameter for sending to the instance.
  void MarkAllChanged();
  void ResetToDefaults();
  // Draws the panel (inside an ImGui frame); edited parameters are marked changed.
  PanelRequests Draw(const PluginInstance* instance, float framesPerSecond,
                     const Playback& playback);
  // Sends the changed parameters with code 8 and clears the marks.
  void SendChanges(PluginInstance& instance);

 private:
  void DrawTime(const Playback& playback, PanelRequests* requests);
  bool DrawControl(const ParameterInfo& parameter);
  void DrawRangeNote();
  PanelRequests DrawButtons();

  const PluginLibrary& plugin_;
  std::vector<ParameterValue> values_;
  std::vector<bool> changed_;
  std::vector<std::vector<char>> textEdits_;
};

}  // namespace vtool
