#include "StopSignals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "RenderJob.h"
#include "StagedFile.h"

namespace vtool {
namespace {

constexpr int64_t kRepeatWindowNs = 2000000000;

// When the first stop signal came, in monotonic nanoseconds; 0: none yet.
std::atomic<int64_t> firstStopNs{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "read in signal handlers");

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// Ends the process by the signal's default action, as the caller of the renderer expects to see.
[[noreturn]] void DieBy(int signal) {
  RemoveStagedFiles();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // a signal whose default is to go on: end anyway
}

void OnStopSignal(int signal) {
  // Never 0, so that a clock reading 0 still counts as a signal received.
  const int64_t now = MonotonicNs() | 1;
  int64_t first = 0;
  if (firstStopNs.compare_exchange_strong(first, now)) {
    RequestStop(128 + signal);
    return;
  }
  if (now - first < kRepeatWindowNs) return;
  DieBy(signal);
}

void OnFatalSignal(int signal) {
  DieBy(signal);
}

void Handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallStopSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) Handle(signal, OnStopSignal, SA_RESTART);
  // SA_RESETHAND: a fault inside the handler itself ends the process at once.
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    Handle(signal, OnFatalSignal, SA_RESETHAND | SA_NODEFER);
  }
  // std::exit, from a library or a handler, runs no destructors.
  std::atexit([] { RemoveStagedFiles(); });
}

}  // namespace vtool
