// One frei0r instance: the plugin's values, and a thread of its own that holds a headless
// OpenGL context, draws each frame with the effect core and reads it back. A host's own context
// on its thread cannot then get in the way, and every GL object is made, used and freed on the
// one thread that owns the context.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/EffectCore.h"
#include "core/EffectDeclaration.h"
#include "faces/frei0r/HostTime.h"

namespace vantorel::host {
class EglHost;
}

class Frei0rInstance {
 public:
  // The name of each instance's thread, as debuggers and /proc show it.
  static constexpr const char* kThreadName = "vantorel-frei0r";

  // No OpenGL work and no thread yet: hosts make and drop instances while they scan plugins.
  Frei0rInstance(const EffectDeclaration& declaration, unsigned width, unsigned height);
  // Ends the thread, which frees every GL object and the context first.
  ~Frei0rInstance();
  Frei0rInstance(const Frei0rInstance&) = delete;
  Frei0rInstance& operator=(const Frei0rInstance&) = delete;

  void SetParameter(int index, double value);
  // The value as stored, or 0 for an undeclared index.
  double GetParameter(int index);

  // Draws the picture at seconds into out (width x height RGBA, top row first), reading as many
  // inputs (same size and layout) as the plugin takes. Transparent black when nothing can be
  // drawn, and false with *error. Calls on one instance are served one at a time.
  bool Update(double seconds, const uint32_t* input0, const uint32_t* input1, uint32_t* out,
              std::string* error);

  // Makes the context now; false with *error when none can be made.
  bool MakeContext(std::string* error);

 private:
  struct Job {
    enum Kind { None, Start, Draw, Stop } kind = None;
    double seconds = 0.0;
    const uint32_t* inputs[2] = {nullptr, nullptr};
    uint32_t* out = nullptr;
  };

  // Hands the job to the thread (started on first use) and waits until it is done; false with
  // error_ when the job failed or no thread could be started.
  bool Run(const Job& job);
  void Serve();

  // On the instance's thread.
  bool StartGL();
  bool DrawFrame(const Job& job);
  void StopGL();
  void UploadInput(int input, const uint32_t* pixels);

  const EffectDeclaration& declaration_;
  const int width_;
  const int height_;
  const int inputCount_;
  std::unique_ptr<EffectState> state_;

  std::mutex calls_;  // one host call at a time
  std::mutex handover_;
  std::condition_variable changed_;
  Job job_;
  bool jobDone_ = false;
  bool jobServed_ = false;  // the last job's outcome
  std::thread thread_;

  // Owned by the instance's thread once it runs.
  enum class GLStatus { NotStarted, Ready, Failed } status_ = GLStatus::NotStarted;
  std::string error_;
  std::unique_ptr<vantorel::host::EglHost> context_;
  HostTime time_;
  std::unique_ptr<EffectCore> core_;
  unsigned inputTextures_[2] = {0, 0};
  bool packInvert_ = false;    // the driver reads rows top first itself (GL_MESA_pack_invert)
  std::vector<uint8_t> rows_;  // a frame turned over, between host and OpenGL
};
