/*
 * Evaluates an arithmetic text to a double, asking a lookup for the value of each $name.
 * EvaluateExpression builds one Parser and calls Parse once. Sum, Product, Power, Unary and
 * Primary call one another downward, and all of them move the one shared position at_ through Take
 * and Skip. The first failure is stored with its column, and Fail returns 0 so every level can
 * simply return and unwind. Parse then turns that stored failure into a single message.
 */
#include "core/Expression.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Recursive descent, lowest precedence first: sum, product, power, unary, primary.
class Parser {
 public:
  // Each parenthesis and each unary sign enters Unary once more, so this bounds the depth of C++
  // recursion.
  static constexpr int kDeepest = 256;

  Parser(const std::string& text, const ExpressionLookup& lookup) : text_(text), lookup_(lookup) {}

  // The whole text must be one sum. For "2 3", Sum returns 2 and at_ is left at 2, so the error
  // reads "unexpected '3' at column 3 of "2 3"".
  bool Parse(double* value, std::string* error) {
    *value = Sum();
    Skip();
    if (error_.empty() && at_ != text_.size()) Fail("unexpected '" + text_.substr(at_, 1) + "'");
    if (!error_.empty()) {
      *error = error_ + " at column " + std::to_string(errorAt_ + 1) + " of \"" + text_ + "\"";
      return false;
    }
    return true;
  }

 private:
  void Skip() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool Take(char c) {
    Skip();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Only the first failure is kept, so the calls that return during unwinding do not replace the
  // real cause or its column.
  double Fail(const std::string& what) {
    if (error_.empty()) {
      error_ = what;
      errorAt_ = at_;
    }
    return 0.0;
  }

  // Left-associative: "8-3-2" is (8-3)-2 = 3.
  double Sum() {
    double value = Product();
    for (;;) {
      if (Take('+')) {
        value += Product();
      } else if (Take('-')) {
        value -= Product();
      } else {
        return value;
      }
    }
  }
  double Product() {
    double value = Power();
    for (;;) {
      if (Take('*')) {
        value *= Power();
      } else if (Take('/')) {
        value /= Power();
      } else if (Take('%')) {
        // fmod keeps the dividend's sign, so -7 % 3 gives -1.
        value = std::fmod(value, Power());
      } else {
        return value;
      }
    }
  }
  // Right-associative, folded from the right without recursing once per '^'.
  double Power() {
    // Operands are Unary, so a sign binds tighter than '^': "-2^2" is 4. For "2^3^2" the operands
    // are [2,3,2]; the fold gives 3^2 = 9, then 2^9 = 512.
    std::vector<double> operands = {Unary()};
    while (error_.empty() && Take('^')) operands.push_back(Unary());
    double value = operands.back();
    for (size_t i = operands.size() - 1; i-- > 0;) value = std::pow(operands[i], value);
    return value;
  }
  // Every nesting passes through here: a file's expression must not run the stack out.
  double Unary() {
    // The check comes before the increment, so a refusal leaves depth_ balanced.
    if (depth_ >= kDeepest) return Fail("nested too deeply");
    ++depth_;
    double value = 0.0;
    if (Take('-')) {
      value = -Unary();
    } else if (Take('+')) {
      value = Unary();
    } else {
      value = Primary();
    }
    --depth_;
    return value;
  }
  double Primary() {
    Skip();
    // Once an error is set, nothing more is consumed. At the end of the text, as in "1+", the
    // value is missing.
    if (!error_.empty() || at_ >= text_.size()) return Fail("missing a value");
    const char c = text_[at_];
    if (Take('(')) {
      const double value = Sum();
      if (!Take(')')) return Fail("missing ')'");
      return value;
    }
    // strtod reads from at_ up to the terminating null, so ".5" and "1e3" are accepted. A lone "."
    // reads nothing and fails.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      const char* start = text_.c_str() + at_;
      char* end = nullptr;
      const double value = std::strtod(start, &end);
      if (end == start) return Fail("bad number");
      at_ += static_cast<size_t>(end - start);
      return value;
    }
    if (c == '$') {
      ++at_;
      const std::string name = Name();
      double value = 0.0;
      // The lookup gets the name without '$'; "$" followed by a non-word character has an empty
      // name.
      if (name.empty()) return Fail("'$' without a name");
      if (!lookup_(name, &value)) return Fail("unknown name $" + name);
      return value;
    }
    // A bare word is either a constant or a function call. A character such as '*' gives an empty
    // name here.
    const std::string function = Name();
    if (function.empty()) return Fail("unexpected '" + std::string(1, c) + "'");
    return Call(function);
  }
  std::string Name() {
    const size_t start = at_;
    while (at_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) {
      ++at_;
    }
    return text_.substr(start, at_ - start);
  }
  double Call(const std::string& function) {
    if (function == "pi" || function == "PI") return 3.14159265358979323846;
    if (function == "e") return 2.71828182845904523536;
    if (!Take('(')) return Fail("unknown name " + function);
    // Only three values are stored, but every argument is counted, so "min(1,2,3)" fails its arity
    // check instead of dropping the third.
    double arguments[3] = {0.0, 0.0, 0.0};
    int count = 0;
    // "f()" leaves count at 0, so every function then fails its arity check.
    if (!Take(')')) {
      do {
        const double value = Sum();
        if (count < 3) arguments[count] = value;
        ++count;
      } while (Take(','));
      if (!Take(')')) return Fail("missing ')' after the arguments of " + function);
    }
    struct One {
      const char* name;
      double (*apply)(double);
    };
    static const One kOne[] = {
        {"floor", [](double x) { return std::floor(x); }},
        {"ceil", [](double x) { return std::ceil(x); }},
        {"round", [](double x) { return std::round(x); }},
        {"trunc", [](double x) { return std::trunc(x); }},
        {"abs", [](double x) { return std::fabs(x); }},
        {"sqrt", [](double x) { return std::sqrt(x); }},
        {"exp", [](double x) { return std::exp(x); }},
        {"log", [](double x) { return std::log(x); }},
        {"sin", [](double x) { return std::sin(x); }},
        {"cos", [](double x) { return std::cos(x); }},
        {"tan", [](double x) { return std::tan(x); }},
    };
    for (const One& one : kOne) {
      if (function != one.name) continue;
      if (count != 1) return Fail(function + " takes one argument");
      return one.apply(arguments[0]);
    }
    if (function == "min" || function == "max" || function == "pow" || function == "mod") {
      if (count != 2) return Fail(function + " takes two arguments");
      if (function == "min") return std::fmin(arguments[0], arguments[1]);
      if (function == "max") return std::fmax(arguments[0], arguments[1]);
      if (function == "pow") return std::pow(arguments[0], arguments[1]);
      return std::fmod(arguments[0], arguments[1]);
    }
    if (function == "clamp") {
      if (count != 3) return Fail("clamp takes three arguments");
      // clamp(x, lo, hi): clamp(5, 0, 3) = fmin(fmax(5, 0), 3) = 3.
      return std::fmin(std::fmax(arguments[0], arguments[1]), arguments[2]);
    }
    return Fail("unknown function " + function);
  }

  // References: the text and the lookup must outlive the parser, which EvaluateExpression
  // guarantees by using it within one call.
  const std::string& text_;
  const ExpressionLookup& lookup_;
  size_t at_ = 0;
  std::string error_;
  size_t errorAt_ = 0;
  int depth_ = 0;
};

}  // namespace

bool EvaluateExpression(const std::string& text, const ExpressionLookup& lookup, double* value,
                        std::string* error) {
  Parser parser(text, lookup);
  return parser.Parse(value, error);
}
