/*
 * Keeps one editable value per plugin parameter and draws them as an ImGui window. Values come
 * from ResetToDefaults (also run by the constructor), SetValue and the user's edits in Draw. Each
 * of these sets the parameter's changed_ flag, which SendChanges clears after passing the value to
 * the instance. values_, changed_ and textEdits_ share the parameter index and are sized together
 * in ResetToDefaults. Draw returns the buttons pressed this frame as PanelRequests for the caller
 * to act on.
 */
#include "ParameterPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DisplayText.h"
#include "Preset.h"

namespace vtool {
namespace {

// Size of each text field's edit buffer, terminating zero included, so at most 255 characters are
// edited.
constexpr size_t kTextCapacity = 256;
constexpr float kValueFieldWidth = 64.0f;
constexpr float kMargin = 10.0f;

// Slider values snap to thousandths, so saved looks read "Size=0.437" rather than 0.4372549.
float Snapped(float value) {
  // 0.4372549 becomes 437.2549, rounds to 437 and returns 0.437.
  return std::round(value * 1000.0f) / 1000.0f;
}

bool OutsideRange(const ParameterInfo& parameter, const ParameterValue& value) {
  // Only standard parameters are checked; a NaN fails both comparisons and so counts as outside.
  return parameter.type == FF_TYPE_STANDARD && !(value.number >= 0.0f && value.number <= 1.0f);
}

}  // namespace

ParameterPanel::ParameterPanel(const PluginLibrary& plugin) : plugin_(plugin) {
  ResetToDefaults();
}

void ParameterPanel::SetValue(uint32_t index, const ParameterValue& value) {
  // Indexes past the parameter list are ignored.
  if (index >= values_.size()) return;
  values_[index] = value;
  std::vector<char>& edit = textEdits_[index];
  std::fill(edit.begin(), edit.end(), '\0');
  // The buffer is cleared first, so a copy cut at 255 characters still ends in a zero.
  std::memcpy(edit.data(), value.text.data(), std::min(value.text.size(), kTextCapacity - 1));
  changed_[index] = true;
}

void ParameterPanel::MarkAllChanged() {
  changed_.assign(values_.size(), true);
}

void ParameterPanel::ResetToDefaults() {
  // Sizes all three vectors to the parameter count before SetValue fills them, since SetValue
  // indexes into them.
  const size_t count = plugin_.parameters().size();
  values_.resize(count);
  changed_.assign(count, true);
  textEdits_.assign(count, std::vector<char>(kTextCapacity, '\0'));
  for (uint32_t i = 0; i < count; ++i) SetValue(i, plugin_.DefaultValue(i));
}

void ParameterPanel::DrawTime(const Playback& playback, PanelRequests* requests) {
  // When playback can't steer the plugin's clock, a greyed note replaces the time controls and no
  // request is set.
  if (!playback.Controls()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
    ImGui::TextWrapped("time runs in real time: this plugin's clock can't be redirected");
    ImGui::PopStyleColor();
    return;
  }
  ImGui::Text("time %.3f s", playback.Now());
  ImGui::SameLine();
  requests->togglePause = ImGui::Button(playback.Paused() ? "Play (Space)" : "Pause (Space)");
  ImGui::SameLine();
  if (ImGui::ArrowButton("back", ImGuiDir_Left)) requests->step = -1;
  ImGui::SameLine();
  if (ImGui::ArrowButton("forth", ImGuiDir_Right)) requests->step = 1;
}

bool ParameterPanel::DrawControl(const ParameterInfo& parameter) {
  const uint32_t i = parameter.index;
  ParameterValue& value = values_[i];
  if (parameter.IsSwitch()) {
    bool on = value.number != 0.0f;
    // "###" keeps the control's identity while its label changes.
    if (!ImGui::Checkbox(on ? "On###switch" : "Off###switch", &on)) return false;
    // The switch is stored as exactly 1 or 0, whatever value it held before.
    value.number = on ? 1.0f : 0.0f;
    return true;
  }
  if (parameter.IsText()) {
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (!ImGui::InputText("##text", textEdits_[i].data(), kTextCapacity)) return false;
    // The edit buffer is the text's source of truth while typing; value.text takes a copy after
    // each edit.
    value.text = textEdits_[i].data();
    return true;
  }
  // The slider carries no digits for its handle to cover; the field beside it takes typing.
  const float spacing = ImGui::GetStyle().ItemInnerSpacing.x;
  // The slider takes the width left after the typed field and spacing, but never less than 40
  // pixels.
  ImGui::SetNextItemWidth(
      std::max(40.0f, ImGui::GetContentRegionAvail().x - kValueFieldWidth - spacing));
  bool edited = false;
  if (ImGui::SliderFloat("##slider", &value.number, 0.0f, 1.0f, "")) {
    // Only slider drags snap; typed values keep their digits.
    value.number = Snapped(value.number);
    edited = true;
  }
  ImGui::SameLine(0.0f, spacing);
  ImGui::SetNextItemWidth(kValueFieldWidth);
  // The typed field is neither snapped nor clamped, so it can leave 0 to 1, which DrawRangeNote
  // then reports.
  edited |= ImGui::InputFloat("##typed", &value.number, 0.0f, 0.0f, "%.4g");
  return edited;
}

void ParameterPanel::DrawRangeNote() {
  std::string outside;
  for (const ParameterInfo& parameter : plugin_.parameters()) {
    // Lists each out-of-range standard parameter with its value, joined by ", ".
    if (!OutsideRange(parameter, values_[parameter.index])) continue;
    outside += (outside.empty() ? "" : ", ") + parameter.name + " " +
               FormatNumber(values_[parameter.index].number);
  }
  if (outside.empty()) return;
  ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1.0f), "outside 0 to 1: %s", outside.c_str());
}

PanelRequests ParameterPanel::DrawButtons() {
  PanelRequests requests;
  requests.reset = ImGui::Button("Reset (R)");
  ImGui::SameLine();
  requests.screenshot = ImGui::Button("Screenshot (S)");
  ImGui::SameLine();
  requests.savePreset = ImGui::Button("Save preset (P)");
  // No SameLine before it, so this button starts a second row.
  requests.copySettings = ImGui::Button("Copy as --set");
  if (ImGui::IsItemHovered()) {
    ImGui::SetTooltip("Copies every value as --set arguments for vantorel-render");
  }
  ImGui::SameLine();
  requests.fullscreen = ImGui::Button("Fullscreen (F)");
  ImGui::SameLine();
  requests.quit = ImGui::Button("Quit (Q)");
  return requests;
}

PanelRequests ParameterPanel::Draw(const PluginInstance* instance, float framesPerSecond,
                                   const Playback& playback) {
  const PluginIdentity& id = plugin_.identity();
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // The panel stays inside the window and scrolls when the window is small.
  const ImVec2 largest(std::max(200.0f, display.x - 2 * kMargin),
                       std::max(120.0f, display.y - 2 * kMargin));
  ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(std::min(420.0f, largest.x), std::min(440.0f, largest.y)),
                           ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSizeConstraints(ImVec2(200.0f, 120.0f), largest);
  ImGui::Begin("Parameters");
  ImGui::Text("%s (%s)  %.0f fps", id.name.c_str(), id.uniqueId.c_str(),
              static_cast<double>(framesPerSecond));
  PanelRequests timeRequests;
  // Collected apart because DrawButtons builds fresh requests; the time fields are copied across
  // afterwards.
  DrawTime(playback, &timeRequests);
  ImGui::Separator();

  // The name column is as wide as the widest parameter name.
  float nameWidth = 0.0f;
  for (const ParameterInfo& parameter : plugin_.parameters()) {
    nameWidth = std::max(nameWidth, ImGui::CalcTextSize(parameter.name.c_str()).x);
  }
  if (ImGui::BeginTable("values", 2, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthFixed, nameWidth);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
    for (const ParameterInfo& parameter : plugin_.parameters()) {
      const uint32_t i = parameter.index;
      // Pushing the index keeps "##slider", "##typed" and the others distinct from row to row.
      ImGui::PushID(static_cast<int>(i));
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted(parameter.name.c_str());
      ImGui::TableSetColumnIndex(1);
      if (DrawControl(parameter)) changed_[i] = true;
      if (instance != nullptr) {
        const std::string display = instance->DisplayText(i);
        // Display text is asked for only when an instance exists and shown only when it adds to
        // the control.
        if (!DisplaySaysNoMore(parameter, values_[i], display)) {
          ImGui::TextDisabled("%s", display.c_str());
        }
      }
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  DrawRangeNote();
  ImGui::Separator();
  PanelRequests requests = DrawButtons();
  // Merges the time controls' requests into the button requests before returning them.
  requests.togglePause = timeRequests.togglePause;
  requests.step = timeRequests.step;
  ImGui::End();
  return requests;
}

void ParameterPanel::SendChanges(PluginInstance& instance) {
  for (uint32_t i = 0; i < values_.size(); ++i) {
    // Only marked values are sent, and each mark is cleared once its value has been sent.
    if (!changed_[i]) continue;
    instance.SetParameter(i, values_[i]);
    changed_[i] = false;
  }
}

}  // namespace vtool
