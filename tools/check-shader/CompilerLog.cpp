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

bool ReadForm(const LogForm& form, const std::regex& pattern, const std::string& line,
              CompilerMessage* message) {
  std::smatch match;
  if (!std::regex_match(line, match, pattern)) return false;
  message->line = std::stoi(match[form.line].str());
  message->column = form.column > 0 ? std::stoi(match[form.column].str()) : 0;
  // glslang shouts its severity; the rest is kept as written ("error C1008").
  const std::string word = Lower(match[form.word].str());
  message->severity = match[form.severity].str();
  message->severity.replace(
      static_cast<size_t>(match.position(form.word) - match.position(form.severity)), word.size(),
      word);
  message->isError = word == "error";
  message->body = match[form.body].str();
  return true;
}

}  // namespace

std::vector<CompilerMessage> ParseCompilerLog(const std::string& log) {
  std::vector<std::regex> patterns;
  for (const LogForm& form : kForms) patterns.emplace_back(form.pattern);
  std::vector<CompilerMessage> messages;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || std::regex_match(line, kSummary)) continue;
    CompilerMessage message{0, 0, false, "", line};
    bool placed = false;
    for (size_t i = 0; i < patterns.size() && !placed; ++i) {
      placed = ReadForm(kForms[i], patterns[i], line, &message);
    }
    if (!placed) message.isError = Lower(line).find("error") != std::string::npos;
    messages.push_back(message);
  }
  return messages;
}
