/*
 * Lists each uniform name from both lookup tables once, in first-seen order, cut at its first '['
 * so "iChannelTime[0]" adds "iChannelTime".
 */
#include "core/UniformSlots.h"

#include <algorithm>
#include <cstring>

std::vector<std::string> FedUniformNames() {
  std::vector<std::string> names;
  auto add = [&names](const LookupRow& row) {
    const std::string name(row.name, std::strcspn(row.name, "["));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (const LookupRow& row : kLookup) add(row);
  for (const LookupRow& row : kSiteLookup) add(row);
  return names;
}
