/*
 * Turns a parsed ISF file into an effect declaration the host can list, and into an IsfState per
 * instance that turns host values into uniform values. The constructor parses the fragment text
 * and lays each non-image input out as one to four host parameters in 0..1. For each input it
 * records an IsfParameterMap with its parameter and uniform slots and its range, then builds the
 * uniform table, pass plans and imported pictures that the FragmentProgram points into. An
 * IsfState keeps host values and the flattened uniform values side by side: Set re-derives a map's
 * uniforms through Update, and Values hands the flattened array to the core, firing each event
 * once.
 */
#include "kit/IsfEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

// Longer labels are cut; a colour's or a point's label keeps two characters free for its " R" or "
// X" suffix.
constexpr size_t kNameLength = 16;

std::string Cut(const std::string& text, size_t length) {
  return text.size() <= length ? text : text.substr(0, length);
}

// The i-th number, or otherwise when the file gave fewer, so a missing DEFAULT, MIN or MAX
// component falls back without a bounds check at each use.
double At(const std::vector<double>& numbers, size_t i, double otherwise) {
  return i < numbers.size() ? numbers[i] : otherwise;
}

// A point2D axis without MIN and MAX: 0 to 1 when its default lies there, else widened to twice
// the default's distance from 0, so that the default is always within reach.
void PointRange(double value, double* low, double* high) {
  // Default 3 gives 0..6, default -2 gives -4..1, and default 0.25 gives 0..1.
  const bool inside = value >= 0.0 && value <= 1.0;
  *low = inside ? 0.0 : std::min(0.0, 2.0 * value);
  *high = inside ? 1.0 : std::max(1.0, 2.0 * value);
}

// The choice a long's host value picks: each of n takes an equal share of 0..1.
size_t ChoiceOf(const IsfParameterMap& map, float value) {
  // With three choices, 0.2 picks 0, 0.5 picks 1 and 0.99 picks 2, since 0.99 x 3 = 2.97 truncates
  // to 2.
  const size_t count = map.choices.size();
  // Hosts may send anything: NaN and values below 0 pick the first, 1 and above the last (an
  // infinite value is no size).
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return count - 1;
  // The min keeps a product that rounds up to count on the last choice.
  return std::min(count - 1, static_cast<size_t>(value * static_cast<float>(count)));
}

}  // namespace

// Where value lies within low..high as 0..1, clamped, with equal bounds giving 0 instead of a
// division by zero; 5 in 0..10 gives 0.5 and 12 gives 1.
float IsfSliderValue(double value, double low, double high) {
  if (!(high != low)) return 0.0f;
  return static_cast<float>(std::clamp((value - low) / (high - low), 0.0, 1.0));
}

IsfEffect::IsfEffect(const IsfIdentity& identity, const std::string& fragmentText,
                     const std::string& vertexText) {
  // The identity is copied before parsing, so a file that fails to parse still lists under its
  // name.
  id = identity.id;
  name = identity.name;
  moduleName = identity.moduleName;
  versionMajor = identity.versionMajor;
  versionMinor = identity.versionMinor;
  // On a parse failure ParseIsf leaves the reason in error_, and the program gets empty sources
  // that do not compile.
  if (!ParseIsf(fragmentText, &file_, &error_)) {
    program = FragmentProgram{"", "", 0.0};
    return;
  }
  // A refusal does not stop construction: error_ keeps the reason and everything else is still
  // built.
  error_ = IsfRefusal(file_);
  // These pointers point into file_, which the effect owns and no later step changes.
  description = file_.description.c_str();
  about = file_.credit.c_str();

  const std::vector<const IsfInput*> images = ImageInputs(file_);
  kind = images.empty() ? EffectKind::Source : EffectKind::Effect;
  // More than two images count as two; a third is already a refusal.
  minimumInputs = static_cast<int32_t>(std::min<size_t>(images.size(), 2));
  maximumInputs = minimumInputs;

  // Names first: the uniform table points into them.
  for (const IsfInput& input : file_.inputs) {
    // Every name is pushed before any c_str() is taken into uniforms_, because a later push_back
    // could move the strings and leave those pointers dangling.
    if (input.type != "image") uniformNames_.push_back(input.name);
  }
  size_t named = 0;
  for (const IsfInput& input : file_.inputs) {
    if (input.type == "image" || input.type == "audio" || input.type == "audioFFT") continue;
    // Each map starts as a float at the next free parameter and uniform slot; the branches below
    // set its kind, and parameterCount is filled once the branch has added its parameters.
    IsfParameterMap map{&input, IsfValueKind::Float, ParameterCount(), 0, valueCount_, {}};
    const std::string label = Cut(input.label.empty() ? input.name : input.label, kNameLength);
    const std::string shortLabel = Cut(label, kNameLength - 2);
    uint8_t components = 1;
    bool integer = false;
    if (input.type == "float") {
      // A bound the file leaves out is 0..1's, widened as a point's so the default is reachable.
      double reachableLow = 0.0;
      double reachableHigh = 1.0;
      PointRange(At(input.defaults, 0, 0.5), &reachableLow, &reachableHigh);
      double low = At(input.minimum, 0, reachableLow);
      double high = At(input.maximum, 0, reachableHigh);
      // A file's own reversed bounds stay reversed; one of ours never crosses the file's.
      if (input.maximum.empty() && high < low) high = low + 1.0;
      if (input.minimum.empty() && high < low) low = high - 1.0;
      // Equal bounds would send the same number for every host value, so the range is widened by
      // one.
      if (high == low) high = low + 1.0;
      map.low[0] = static_cast<float>(low);
      map.high[0] = static_cast<float>(high);
      // The default becomes its position in low..high; an input without DEFAULT starts at low.
      AddParameter(
          label, ParameterKind::Standard, IsfSliderValue(At(input.defaults, 0, low), low, high),
          "Sets " + input.name + " from " + std::to_string(low) + " to " + std::to_string(high));
    } else if (input.type == "bool" || input.type == "event") {
      map.kind = input.type == "event" ? IsfValueKind::Event : IsfValueKind::Switch;
      integer = true;
      // An event starts off whatever its DEFAULT.
      const bool on = input.type == "bool" && At(input.defaults, 0, 0.0) != 0.0;
      AddParameter(label, ParameterKind::Switch, on ? 1.0f : 0.0f,
                   input.type == "event" ? "Fires " + input.name + " for one frame"
                                         : "Switches " + input.name);
    } else if (input.type == "long") {
      map.kind = IsfValueKind::Choice;
      integer = true;
      map.choices = input.values;
      // Without VALUES, the integers MIN..MAX become the choices, at most 256 of them: MIN 2 and
      // MAX 5 give 2, 3, 4, 5, and a MAX below MIN gives MIN alone.
      if (map.choices.empty()) {
        const int low = IsfChoiceNumber(At(input.minimum, 0, 0.0));
        const int high = std::max(low, IsfChoiceNumber(At(input.maximum, 0, 1.0)));
        for (int v = low; v <= high && map.choices.size() < 256; ++v) map.choices.push_back(v);
      }
      // The default picks its choice by value; a default that is absent or not among the choices
      // picks the first.
      const int wanted = IsfChoiceNumber(At(input.defaults, 0, map.choices.front()));
      const auto found = std::find(map.choices.begin(), map.choices.end(), wanted);
      const size_t index =
          found != map.choices.end() ? static_cast<size_t>(found - map.choices.begin()) : 0;
      // The host default sits at the centre of its choice's share: 3 choices and index 1 give 0.5,
      // which ChoiceOf maps back to 1.
      AddParameter(label, ParameterKind::Standard,
                   static_cast<float>((index + 0.5) / static_cast<double>(map.choices.size())),
                   "Chooses " + input.name + " among " + std::to_string(map.choices.size()));
    } else if (input.type == "color") {
      map.kind = IsfValueKind::Colour;
      components = 4;
      static const char* const kChannels[] = {" R", " G", " B", " A"};
      static const ParameterGroup kGroups[] = {ParameterGroup::ColorRed, ParameterGroup::ColorGreen,
                                               ParameterGroup::ColorBlue,
                                               ParameterGroup::ColorAlpha};
      for (int c = 0; c < 4; ++c) {
        AddParameter(
            shortLabel + kChannels[c], ParameterKind::Standard,
            static_cast<float>(std::clamp(At(input.defaults, c, c == 3 ? 1.0 : 0.0), 0.0, 1.0)),
            "Sets channel " + std::to_string(c + 1) + " of " + input.name, kGroups[c]);
      }
    } else if (input.type == "point2D") {
      map.kind = IsfValueKind::Point;
      components = 2;
      static const char* const kAxes[] = {" X", " Y"};
      // Each axis takes its range from its own default, MIN and MAX component, and declares that
      // range as its parameter's low and high.
      for (int axis = 0; axis < 2; ++axis) {
        const double value = At(input.defaults, axis, 0.0);
        double low = 0.0;
        double high = 1.0;
        PointRange(value, &low, &high);
        low = At(input.minimum, axis, low);
        high = At(input.maximum, axis, high);
        if (high == low) high = low + 1.0;
        map.low[axis] = static_cast<float>(low);
        map.high[axis] = static_cast<float>(high);
        AddParameter(shortLabel + kAxes[axis], ParameterKind::Standard,
                     IsfSliderValue(value, low, high),
                     "Sets " + input.name + (axis == 0 ? ".x" : ".y"),
                     axis == 0 ? ParameterGroup::PointX : ParameterGroup::PointY,
                     static_cast<float>(low), static_cast<float>(high));
      }
    }
    map.parameterCount = ParameterCount() - map.firstParameter;
    // Uniform values are flat floats in input order: 4 for a colour, 2 for a point, 1 otherwise.
    valueCount_ += components;
    maps_.push_back(map);
    uniforms_.push_back(NamedUniform{uniformNames_[named++].c_str(), integer, components});
  }

  for (const IsfPass& pass : file_.passes) {
    passes_.push_back(PassPlan{pass.target.c_str(), pass.persistent, pass.floating,
                               pass.width.c_str(), pass.height.c_str()});
  }
  // passes_ and images_ are complete before their data() is stored in multiPass_, so those
  // pointers stay valid.
  multiPass_.passes = passes_.data();
  multiPass_.passCount = static_cast<uint32_t>(passes_.size());
  // Only the pictures the file names are sampled; one it names but lacks is a refusal.
  for (const IsfImported& imported : file_.imported) {
    const ImportedImage* found = nullptr;
    for (uint32_t i = 0; i < identity.imageCount; ++i) {
      // The search does not stop at a match, so the last image of that name wins.
      if (imported.name == identity.images[i].name) found = &identity.images[i];
    }
    if (found != nullptr) {
      images_.push_back(*found);
    } else if (error_.empty()) {
      error_ = "IMPORTED \"" + imported.name + "\" is not carried by the plugin";
    }
  }
  multiPass_.images = images_.data();
  multiPass_.imageCount = static_cast<uint32_t>(images_.size());
  // The first two image inputs, in file order, are bound to the core's two input samplers.
  for (size_t i = 0; i < images.size() && i < 2; ++i) {
    multiPass_.inputSamplers[i] = images[i]->name.c_str();
  }
  // Both program texts are members because program holds their c_str() pointers.
  fragment_ = IsfFragmentProgram(file_);
  vertex_ = IsfVertexProgram(file_, vertexText);
  program = FragmentProgram{vertex_.c_str(),
                            fragment_.c_str(),
                            0.0,
                            uniforms_.data(),
                            static_cast<uint32_t>(uniforms_.size()),
                            &multiPass_};
}

void IsfEffect::AddParameter(const std::string& label, ParameterKind kind, float defaultValue,
                             const std::string& explanation, ParameterGroup group, float low,
                             float high) {
  // The declaration's name and explanation stay null here; Parameter attaches them on each call,
  // so they point into parameters_.
  parameters_.push_back(HostParameter{label, explanation, {}});
  parameters_.back().declared =
      ParameterDeclaration{nullptr, kind, defaultValue, nullptr, group, low, high};
}

ParameterDeclaration IsfEffect::Parameter(uint32_t index) const {
  const HostParameter& p = parameters_[index];
  ParameterDeclaration declared = p.declared;
  declared.name = p.name.c_str();
  declared.explanation = p.explanation.c_str();
  return declared;
}

EffectState* IsfEffect::NewState() const {
  // With nothrow new, a failed allocation gives the caller null instead of an exception.
  return new (std::nothrow) IsfState(*this);
}

IsfState::IsfState(const IsfEffect& effect)
    : effect_(effect),
      hostValues_(effect.ParameterCount(), 0.0f),
      uniformValues_(effect.ValueCount(), 0.0f),
      eventPending_(effect.ParameterCount(), false) {
  // Host values start at their declared defaults and every uniform is derived from them, so Values
  // is consistent before any Set; event uniforms stay 0.
  for (uint32_t i = 0; i < effect.ParameterCount(); ++i) {
    hostValues_[i] = effect.Parameter(i).defaultValue;
  }
  for (const IsfParameterMap& map : effect.Maps()) Update(map);
}

void IsfState::Update(const IsfParameterMap& map) {
  // A map's host parameters and uniform components run in step, so in[i] feeds out[i] for colours
  // and points.
  float* out = uniformValues_.data() + map.firstValue;
  const float* in = hostValues_.data() + map.firstParameter;
  switch (map.kind) {
    case IsfValueKind::Float:
      // Host 0 sends low and 1 sends high, linearly; with a 0..10 range, host 0.25 sends 2.5.
      out[0] = map.low[0] + in[0] * (map.high[0] - map.low[0]);
      break;
    case IsfValueKind::Switch:
      out[0] = in[0] >= 0.5f ? 1.0f : 0.0f;
      break;
    case IsfValueKind::Event:
      break;  // sent by Values(), for one frame
    case IsfValueKind::Choice:
      out[0] = static_cast<float>(map.choices[ChoiceOf(map, in[0])]);
      break;
    case IsfValueKind::Colour:
      for (int c = 0; c < 4; ++c) out[c] = in[c];
      break;
    case IsfValueKind::Point:
      for (int axis = 0; axis < 2; ++axis) {
        out[axis] = map.low[axis] + in[axis] * (map.high[axis] - map.low[axis]);
      }
      break;
  }
}

int32_t IsfState::Set(uint32_t index, float value) {
  // An out-of-range index gives -1; any other gives 0.
  if (index >= hostValues_.size()) return -1;
  for (const IsfParameterMap& map : effect_.Maps()) {
    // Only the map owning this index is changed.
    if (index < map.firstParameter || index >= map.firstParameter + map.parameterCount) continue;
    const bool isSwitch = map.kind == IsfValueKind::Switch || map.kind == IsfValueKind::Event;
    const float stored = isSwitch ? (value >= 0.5f ? 1.0f : 0.0f) : value;
    // Only a change from off to on queues an event; holding it on, or setting it on again, fires
    // nothing more.
    if (map.kind == IsfValueKind::Event && stored != 0.0f && hostValues_[index] == 0.0f) {
      eventPending_[index] = true;
    }
    hostValues_[index] = stored;
    Update(map);
  }
  return 0;
}

float IsfState::Get(uint32_t index) const {
  return index < hostValues_.size() ? hostValues_[index] : -1.0f;
}

PatternValues IsfState::Values() const {
  for (const IsfParameterMap& map : effect_.Maps()) {
    if (map.kind != IsfValueKind::Event) continue;
    // On for the frame after it was switched on, then off until switched on again.
    uniformValues_[map.firstValue] = eventPending_[map.firstParameter] ? 1.0f : 0.0f;
    // Clearing here makes the event last for exactly one call of Values.
    eventPending_[map.firstParameter] = false;
  }
  // TIME runs at one second per second: the core adds 2 x 0.5 per second.
  return PatternValues{
      {0.5f, 0.5f},         false, {0.0f, 0.0f, 0.0f, 0.0f}, 0, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f},
      uniformValues_.data()};
}

bool IsfState::DisplayText(uint32_t index, std::string* text) const {
  for (const IsfParameterMap& map : effect_.Maps()) {
    if (index < map.firstParameter || index >= map.firstParameter + map.parameterCount) continue;
    if (map.kind == IsfValueKind::Choice) {
      // Labels come from LABELS by position; a choice past their end is shown as its number.
      const size_t choice = ChoiceOf(map, hostValues_[index]);
      *text = choice < map.input->labels.size() ? map.input->labels[choice]
                                                : std::to_string(map.choices[choice]);
      return true;
    }
    // Switches and events give no text.
    if (map.kind == IsfValueKind::Switch || map.kind == IsfValueKind::Event) return false;
    // The value the program is sent, in the file's own units.
    char number[32];
    // For a point with firstParameter 4 and firstValue 7, index 5 reads uniform 8, the Y axis.
    std::snprintf(number, sizeof number, "%g",
                  static_cast<double>(uniformValues_[map.firstValue + index - map.firstParameter]));
    *text = number;
    return true;
  }
  return false;
}
