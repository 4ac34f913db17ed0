#include "Glslang.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

extern char** environ;

namespace {

// A folder of its own under TMPDIR for the text and the validator's output, removed with them.
class ScratchFiles {
 public:
  ScratchFiles() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vantorel-check-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~ScratchFiles() {
    for (const std::string& file : files_) unlink(file.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
  }
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;

  bool Ready() const { return !folder_.empty(); }
  std::string File(const std::string& name) {
    files_.push_back(folder_ + "/" + name);
    return files_.back();
  }

 private:
  std::string folder_;
  std::vector<std::string> files_;
};

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the validator on one file with its output in another; its exit status, or -1 with
// *error set when it could not be run.
int RunValidator(const std::string& validator, const std::string& input, const std::string& output,
                 std::string* error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // -d: a text without #version is desktop GLSL 1.10, as OpenGL drivers read it.
  std::vector<std::string> args = {validator, "-d", input};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, validator.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    *error = std::strerror(spawned);
    return -1;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) {
    *error = "ended by signal " + std::to_string(WTERMSIG(status));
    return -1;
  }
  return WEXITSTATUS(status);
}

// The text's first #version line, or "" when it has none.
std::string VersionLine(const std::string& text) {
  static const std::regex kVersion(R"((^|\n)[ \t]*#[ \t]*version\b([^\n]*))");
  std::smatch match;
  if (!std::regex_search(text, match, kVersion)) return {};
  return "#version" + match[2].str();
}

}  // namespace

std::string FindGlslang() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/glslangValidator";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

GlslangResult CheckWithGlslang(const std::string& validator, const std::string& fragmentText) {
  GlslangResult result;
  ScratchFiles scratch;
  if (!scratch.Ready()) {
    result.outcome = GlslangResult::Failed;
    result.detail = std::string("making a temporary folder: ") + std::strerror(errno);
    return result;
  }
  const std::string output = scratch.File("output.txt");
  std::string error;
  // A version the validator does not know would bury the program's own messages.
  const std::string version = VersionLine(fragmentText);
  if (!version.empty()) {
    const std::string probe = scratch.File("version.frag");
    if (!WriteText(probe, version + "\nvoid main() {}\n")) {
      result.outcome = GlslangResult::Failed;
      result.detail = "writing " + probe + ": " + std::strerror(errno);
      return result;
    }
    const int status = RunValidator(validator, probe, output, &error);
    if (status != 0) {
      result.outcome = status < 0 ? GlslangResult::Failed : GlslangResult::VersionNotTaken;
      result.detail = status < 0 ? error : version;
      return result;
    }
  }
  const std::string input = scratch.File("checked.frag");
  if (!WriteText(input, fragmentText)) {
    result.outcome = GlslangResult::Failed;
    result.detail = "writing " + input + ": " + std::strerror(errno);
    return result;
  }
  const int status = RunValidator(validator, input, output, &error);
  if (status < 0) {
    result.outcome = GlslangResult::Failed;
    result.detail = error;
    return result;
  }
  result.outcome = GlslangResult::Checked;
  result.accepted = status == 0;
  // The validator names the file it read on a line of its own: the caller names the user's.
  std::istringstream lines(ReadText(output));
  for (std::string line; std::getline(lines, line);) {
    if (line != input) result.log += line + "\n";
  }
  return result;
}
