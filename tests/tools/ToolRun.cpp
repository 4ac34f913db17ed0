/*
 * Runs a program as a child process and collects its output. posix_spawn starts it with stdin on
 * /dev/null and stdout and stderr sent to files in a private capture folder. A test may signal the
 * child through RunningTool, then Wait reaps it once, reporting a kill as 128 plus the signal, and
 * reads both files back. If a child was never waited for, the destructor kills and reaps it, then
 * deletes the capture folder. ScratchFolder gives each test a temporary folder, lists its entries
 * in sorted order and removes the whole tree on destruction.
 */
#include "ToolRun.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// Passed to posix_spawn so that the child inherits the test's environment.
extern char** environ;

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

namespace {

// RunTool's capture files live in a scratch folder that the running tool owns.
std::string MakeCaptureFolder() {
  // TMPDIR is used when set, else /tmp. mkdtemp writes into a mutable NUL-terminated copy, which
  // is why the vector of chars exists.
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vantorel-run-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // An empty result signals failure, and the constructor checks for it.
  if (mkdtemp(name.data()) == nullptr) return {};
  return name.data();
}

}  // namespace

RunningTool::RunningTool(const std::string& program, const std::vector<std::string>& args)
    : captureFolder_(MakeCaptureFolder()) {
  // Returns without spawning a child, so Signal and Wait then do nothing.
  if (captureFolder_.empty()) {
    ADD_FAILURE() << "cannot make a capture folder: " << std::strerror(errno);
    return;
  }
  outPath_ = captureFolder_ + "/stdout";
  errPath_ = captureFolder_ + "/stderr";
  // These actions run in the child before exec. Stdin on /dev/null means the tool never waits for
  // terminal input, and both output files are truncated.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // argv[0] is the program itself and the list ends with nullptr. The pointers point into strings
  // that stay alive through the spawn.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  // posix_spawn does no PATH search, so program must be a path, which is why the timeout test goes
  // through /usr/bin/env. A failure comes back as a return value, not in errno.
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
    return;
  }
  pid_ = child;
}

RunningTool::~RunningTool() {
  if (pid_ > 0) {
    // A child that was never reaped is killed and reaped here, so no process outlives the test.
    kill(pid_, SIGKILL);
    Wait();
  }
  if (!captureFolder_.empty()) {
    unlink(outPath_.c_str());
    unlink(errPath_.c_str());
    rmdir(captureFolder_.c_str());
  }
}

void RunningTool::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

ToolResult RunningTool::Wait() {
  ToolResult result;
  if (pid_ <= 0) return result;
  int status = 0;
  // Retries only when a signal interrupts the wait.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Clearing pid_ makes Wait one-shot. Later calls return an empty result, and Signal and the
  // destructor no longer touch the old pid.
  pid_ = -1;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    // Following the shell convention, SIGKILL (9) gives 137. Tests check signal to tell death by
    // SIGINT apart from a chosen exit code of 130.
    result.exitCode = 128 + result.signal;
  }
  result.out = ReadWholeFile(outPath_);
  result.err = ReadWholeFile(errPath_);
  return result;
}

// The result holds copies of the captured text before the destructor deletes the files.
ToolResult RunTool(const std::string& program, const std::vector<std::string>& args) {
  RunningTool tool(program, args);
  return tool.Wait();
}

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vantorel-tools-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a scratch folder: " << std::strerror(errno);
    return;
  }
  path_ = name.data();
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  // FTW_DEPTH visits contents before their folder, so remove succeeds on each folder. FTW_PHYS
  // removes symlinks instead of following them. A failed remove returns nonzero, which stops the
  // walk.
  nftw(
      path_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); },
      16, FTW_DEPTH | FTW_PHYS);
}

// Returns bare names without "." and "..", sorted so that tests can compare against a vector
// literal. An unreadable folder gives an empty list.
std::vector<std::string> ScratchFolder::Entries() const {
  std::vector<std::string> names;
  DIR* folder = opendir(path_.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}
