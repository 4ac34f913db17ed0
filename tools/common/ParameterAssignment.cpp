/*
 * Turns command-line texts into values for a plugin's parameter list. ResolveAssignment finds the
 * '=' that ends a known parameter name by trying each '=' from the last to the first. It then
 * keeps the rest as text or parses it through ParseNumber. ParseAssignment wraps it and throws
 * instead. Names match case-insensitively after trimming, and a name that matches none falls back
 * to an all-digit position in the list. ParseSize splits "WxH" at its first x or X and needs both
 * sides to be positive 32-bit integers.
 */
#include "ParameterAssignment.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "ToolError.h"

namespace vtool {
namespace {

bool AllDigits(const std::string& text) {
  // Empty text is not all digits, so "" never passes as an index or a side of a size.
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Parses a positive whole number that fits 32 bits.
bool ParsePositive(const std::string& text, uint32_t* value) {
  // Ten digits hold 4294967295; the cap keeps strtoull within range before the check. "4294967296"
  // passes the cap and fails the check, "0" fails as zero, and leading zeros are allowed, so
  // "0640" gives 640.
  if (!AllDigits(text) || text.size() > 10) return false;
  const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
  if (parsed == 0 || parsed > 0xFFFFFFFFull) return false;
  *value = static_cast<uint32_t>(parsed);
  return true;
}

// The parameter a name or an index names; null when none does. Names are compared trimmed, as
// the host's fixed-width name fields may carry blanks.
const ParameterInfo* Named(const std::string& name, const std::vector<ParameterInfo>& parameters) {
  for (const ParameterInfo& parameter : parameters) {
    // Names are tried before indices, so a parameter named "2" wins over the one at position 2.
    if (vantorel::host::SameIgnoringCase(TrimSpaces(parameter.name), name)) return &parameter;
  }
  if (AllDigits(name) && name.size() <= 10) {
    const unsigned long long index = std::strtoull(name.c_str(), nullptr, 10);
    // The index counts positions in `parameters`; one past the end gives null, not the last.
    if (index < parameters.size()) return &parameters[index];
  }
  return nullptr;
}

std::string KnownNames(const std::vector<ParameterInfo>& parameters) {
  std::string names;
  for (const ParameterInfo& parameter : parameters) {
    if (!names.empty()) names += ", ";
    names += "\"" + parameter.name + "\"";
  }
  return names.empty() ? "none" : names;
}

}  // namespace

std::string TrimSpaces(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // Only spaces and tabs count as blanks; text made only of them becomes empty.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool ParseNumber(const std::string& text, float* value) {
  // strtod would skip leading whitespace itself, so this check is what refuses " 1"; trailing
  // blanks fail the end check below.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  // Cleared so that ERANGE can only come from this call, e.g. "1e400".
  errno = 0;
  const double parsed = std::strtod(begin, &end);
  if (end != begin + text.size() || errno == ERANGE || !std::isfinite(parsed)) return false;
  const float narrowed = static_cast<float>(parsed);
  // A value within double range can still overflow float: "1e39" becomes infinity here and is
  // refused.
  if (!std::isfinite(narrowed)) return false;
  *value = narrowed;
  return true;
}

bool ResolveAssignment(const std::string& text, const std::vector<ParameterInfo>& parameters,
                       ParameterAssignment* assignment, std::string* reason) {
  const size_t last = text.rfind('=');
  if (last == std::string::npos) {
    *reason = "\"" + text + "\" is not NAME=VALUE";
    return false;
  }
  // The '=' that ends a parameter's name splits, the last such first: a name may hold '=' and
  // so may a text value. Spaces around '=' and at the ends are layout, as INI readers take them.
  const ParameterInfo* found = nullptr;
  size_t equals = last;
  for (size_t at = last; found == nullptr && at != std::string::npos;
       at = at == 0 ? std::string::npos : text.rfind('=', at - 1)) {
    found = Named(TrimSpaces(text.substr(0, at)), parameters);
    if (found != nullptr) equals = at;
  }
  if (found == nullptr) {
    *reason = "unknown parameter \"" + TrimSpaces(text.substr(0, last)) +
              "\" (known: " + KnownNames(parameters) + ")";
    return false;
  }
  // The value is everything after the chosen '=', so later '=' signs stay in a text value.
  const std::string valueText = TrimSpaces(text.substr(equals + 1));

  assignment->index = found->index;
  // Reset so that no number or text from an earlier use of the assignment survives.
  assignment->value = ParameterValue();
  if (found->IsText()) {
    assignment->value.text = valueText;
  } else if (!ParseNumber(valueText, &assignment->value.number)) {
    *reason = "value \"" + valueText + "\" for \"" + found->name + "\" is not a number";
    return false;
  }
  return true;
}

ParameterAssignment ParseAssignment(const std::string& text,
                                    const std::vector<ParameterInfo>& parameters) {
  ParameterAssignment assignment;
  std::string reason;
  if (!ResolveAssignment(text, parameters, &assignment, &reason)) {
    throw ToolError("setting parameter", reason);
  }
  return assignment;
}

Size ParseSize(const std::string& text) {
  // Only the first x splits: "1920x1080x2" leaves "1080x2", which fails as not all digits.
  const size_t cross = text.find_first_of("xX");
  Size size;
  if (cross == std::string::npos || !ParsePositive(text.substr(0, cross), &size.width) ||
      !ParsePositive(text.substr(cross + 1), &size.height)) {
    throw ToolError("reading size",
                    "\"" + text + "\" is not WxH with both sides whole numbers above 0");
  }
  return size;
}

}  // namespace vtool
