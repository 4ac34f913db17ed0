// A plugin's parameters as one table: what the host is told, and the field each one drives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect/FloatConversion.h"

// One parameter, in host index order. Exactly one of number and flag is set.
template <class Plugin>
struct ParameterRow {
  const char* name;
  uint32_t type;          // Standard or Boolean
  float defaultValue;     // what the host seeds into a new instance
  float startValue;       // what the field holds after construction
  float Plugin::*number;  // a value stored as sent
  int32_t Plugin::*flag;  // a switch, stored truncated toward zero
};

// Reads and writes a plugin's fields through its table; indices past the end are refused.
template <class Plugin>
class ParameterTable {
 public:
  using Row = ParameterRow<Plugin>;
  template <size_t Count>
  explicit constexpr ParameterTable(const Row (&rows)[Count]) : rows_(rows), count_(Count) {}

  uint32_t size() const { return static_cast<uint32_t>(count_); }
  const Row* begin() const { return rows_; }
  const Row* end() const { return rows_ + count_; }

  // 0, or -1 for an undeclared index.
  int32_t Set(Plugin& plugin, uint32_t index, float value) const {
    if (index >= count_) return -1;
    Store(plugin, rows_[index], value);
    return 0;
  }

  // The current value, or -1.0 for an undeclared index.
  float Get(const Plugin& plugin, uint32_t index) const {
    if (index >= count_) return -1.0f;
    const Row& row = rows_[index];
    return row.number != nullptr ? plugin.*row.number : static_cast<float>(plugin.*row.flag);
  }

  // Every field back to its start value.
  void Start(Plugin& plugin) const {
    for (const Row& row : *this) Store(plugin, row, row.startValue);
  }

  static void Store(Plugin& plugin, const Row& row, float value) {
    if (row.number != nullptr) {
      plugin.*row.number = value;
    } else {
      plugin.*row.flag = TruncateToInt32(value);
    }
  }

 private:
  const Row* rows_;
  size_t count_;
};
