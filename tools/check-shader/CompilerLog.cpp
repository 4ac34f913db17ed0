#include "CompilerLog.h"

#include <regex>
#include <sstream>

namespace {

// One form of message line: which groups hold the line, the column, the severity as written,
// the severity word and the message.
struct LogForm {
  const char* pattern;
  int line;
  int column;  // 0: the form has no column
  int severity;
  int word;
  int body;
};

// Mesa: "0:12(5): error: ...", NVIDIA: "0(12) : error C1008: ...", glslang and AMD:
// "ERROR: 0:12: ...".
const LogForm kForms[] = {
    {R"(^\d+:(\d+)\((\d+)\): ((?:preprocessor )?(error|warning)):? ?(.*)$)", 1, 2, 3, 4, 5},
    {R"(^\d+\((\d+)\) : ((error|warning)[^:]*): ?(.*)$)", 1, 0, 2, 3, 4},
    {R"(^((ERROR|WARNING)): \d+:(\d+): (.*)$)", 3, 0, 1, 2, 4},
};

const std::regex kSummary(R"(^(ERROR|WARNING): \d+ compilation (errors|warnings)\..*$)");

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

bool ReadForm(const LogForm& form, const std::string& line, CompilerMessage* message) {
  static const std::vector<std::regex> compiled = [] {
    std::vector<std::regex> all;
    for (const LogForm& f : kForms) all.emplace_back(f.pattern);
    return all;
  }();
  const std::regex& pattern = compiled[static_cast<size_t>(&form - kForms)];
  std::smatch match;
  if (!std::regex_match(line, match, pattern)) return false;
  message->line = std::stoi(match[form.line].str());
  message->column = form.column > 0 ? std::stoi(match[form.column].str()) : 0;
  message->severity = Lower(match[form.severity].str());
  message->isError = Lower(match[form.word].str()) == "error";
  message->body = match[form.body].str();
  return true;
}

}  // namespace

std::vector<CompilerMessage> ParseCompilerLog(const std::string& log) {
  std::vector<CompilerMessage> messages;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || std::regex_match(line, kSummary)) continue;
    CompilerMessage message{0, 0, false, "", line};
    bool placed = false;
    for (const LogForm& form : kForms) {
      if ((placed = ReadForm(form, line, &message))) break;
    }
    if (!placed) message.isError = Lower(line).find("error") != std::string::npos;
    messages.push_back(message);
  }
  return messages;
}
