// A plugin's parameters as one table: what hosts are told, and the field each one drives.
// Fields is the record of the plugin's parameter state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/EffectDeclaration.h"
#include "core/FloatConversion.h"

// One parameter, in host index order. Exactly one of number and flag is set.
template <class Fields>
struct ParameterRow {
  const char* name;
  ParameterKind kind;
  float defaultValue;     // what the host seeds into a new instance
  float startValue;       // what the field holds after construction
  float Fields::*number;  // a value stored as sent
  int32_t Fields::*flag;  // a switch, stored truncated toward zero
  const char* explanation;

  ParameterDeclaration Declared() const { return {name, kind, defaultValue, explanation}; }
};

// Reads and writes the fields through the table; indices past the end are refused.
template <class Fields>
class ParameterTable {
 public:
  using Row = ParameterRow<Fields>;
  template <size_t Count>
  explicit constexpr ParameterTable(const Row (&rows)[Count]) : rows_(rows), count_(Count) {}

  uint32_t size() const { return static_cast<uint32_t>(count_); }
  const Row* begin() const { return rows_; }
  const Row* end() const { return rows_ + count_; }

  // 0, or -1 for an undeclared index.
  int32_t Set(Fields& fields, uint32_t index, float value) const {
    if (index >= count_) return -1;
    Store(fields, rows_[index], value);
    return 0;
  }

  // The current value, or -1.0 for an undeclared index.
  float Get(const Fields& fields, uint32_t index) const {
    if (index >= count_) return -1.0f;
    const Row& row = rows_[index];
    return row.number != nullptr ? fields.*row.number : static_cast<float>(fields.*row.flag);
  }

  // Every field back to its start value.
  void Start(Fields& fields) const {
    for (const Row& row : *this) Store(fields, row, row.startValue);
  }

 private:
  static void Store(Fields& fields, const Row& row, float value) {
    if (row.number != nullptr) {
      fields.*row.number = value;
    } else {
      fields.*row.flag = TruncateToInt32(value);
    }
  }

  const Row* rows_;
  size_t count_;
};
