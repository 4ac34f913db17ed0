/*
 * Reports rendering progress: Update records the count and prints at most every 100 ms on a
 * terminal or every second otherwise, and Done prints the final state. Each print shows frames per
 * second, time left and speed against the clip's own rate.
 */
#include "Progress.h"

#include <unistd.h>

#include <string>

namespace vtool {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

Progress::Progress(FILE* stream, uint32_t total, double fps, bool quiet)
    : stream_(stream),
      total_(total),
      fps_(fps),
      quiet_(quiet),
      terminal_(isatty(fileno(stream)) != 0),
      start_(Clock::now()),
      lastPrint_(start_) {}

void Progress::Update(uint32_t done) {
  if (quiet_) return;
  lastDone_ = done;
  const Clock::time_point now = Clock::now();
  // A terminal is redrawn often; a log gets a line a second.
  const auto interval = terminal_ ? std::chrono::milliseconds(100) : std::chrono::seconds(1);
  // Time between prints is measured from construction, so the first Update prints nothing until
  // one interval has passed.
  if (now - lastPrint_ < interval) return;
  lastPrint_ = now;
  Print(done, false);
}

void Progress::Done() {
  if (quiet_) return;
  // Prints the last count even when the interval has not passed, so the final figures always
  // appear.
  Print(lastDone_, true);
}

void Progress::Print(uint32_t done, bool last) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  const double rate = seconds > 0.0 ? done / seconds : 0.0;
  // Example: 60 of 300 frames after 2 s gives 30 fps and 8 s left.
  const double left = rate > 0.0 ? (total_ - done) / rate : 0.0;
  // Seconds of clip made per second of wall time, as ffmpeg shows it.
  const double speed = fps_ > 0.0 ? rate / fps_ : 0.0;
  if (terminal_) {
    // Example: 150 of 300 frames fills 15 of 30 cells; a total of 0 shows a full bar.
    const int filled = total_ == 0 ? kBarWidth : static_cast<int>(kBarWidth * done / total_);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBarWidth - filled), '.');
    fprintf(stream_, "\r[%s] %u/%u frames  %.1f fps  speed=%.3gx  %.0fs left ", bar.c_str(), done,
            total_, rate, speed, left);
    if (last) fputc('\n', stream_);
  } else {
    fprintf(stream_, "%u/%u frames, %.1f fps, speed=%.3gx, %.0fs left\n", done, total_, rate, speed,
            left);
  }
  fflush(stream_);
}

}  // namespace vtool
