// Arithmetic over named values: what a pass's WIDTH and HEIGHT say, evaluated each frame.
// Numbers, $names, + - * / % ^, parentheses, and the functions floor ceil round trunc abs sqrt
// exp log sin cos tan min max pow mod clamp; names ask the lookup for their value.
#pragma once

#include <functional>
#include <string>

// The value of a name without its '$', or false when there is no such name.
using ExpressionLookup = std::function<bool(const std::string& name, double* value)>;

// False with *error (what is wrong and where) for a malformed text or an unknown name.
bool EvaluateExpression(const std::string& text, const ExpressionLookup& lookup, double* value,
                        std::string* error);
