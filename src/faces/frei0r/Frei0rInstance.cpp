/*
 * Runs one frei0r instance, with its drawing done on a thread of its own. Each host call holds
 * calls_, so only one runs at a time, and passes a Job to Run. Run starts the thread when it is
 * first needed, posts the job under handover_ and waits on changed_ until Serve marks the job
 * done. Serve runs StartGL, DrawFrame or StopGL on that thread, so the EGL context, its textures
 * and the effect core are made, used and freed where the context is current. Parameter values live
 * in state_, and each draw reads them.
 */
#include "faces/frei0r/Frei0rInstance.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "platform/Platform.h"
#include "vantorel/host/EglHost.h"

namespace {

constexpr GLenum kPackInvertMesa = 0x8758;  // GL_PACK_INVERT_MESA

// Frames come top row first and OpenGL keeps them bottom row first: rows change order both ways.
void CopyRowsReversed(const uint8_t* from, uint8_t* to, int width, int height) {
  // Each row is width pixels of 4 bytes, with no padding between rows.
  const size_t stride = static_cast<size_t>(width) * 4;
  // In a 3-row frame, row 0 lands at row 2 and row 2 at row 0, so the same call turns frames over
  // in either direction.
  for (int row = 0; row < height; ++row) {
    std::memcpy(to + static_cast<size_t>(height - 1 - row) * stride,
                from + static_cast<size_t>(row) * stride, stride);
  }
}

}  // namespace

// Sizes are capped at 65536 so the casts to int stay in range. A source takes 0 inputs and any
// other kind at most 2, the slots that Job and inputTextures_ hold.
Frei0rInstance::Frei0rInstance(const EffectDeclaration& declaration, unsigned width,
                               unsigned height)
    : declaration_(declaration),
      width_(static_cast<int>(std::min(width, 65536u))),
      height_(static_cast<int>(std::min(height, 65536u))),
      inputCount_(declaration.kind == EffectKind::Source ? 0
                                                         : std::min(declaration.maximumInputs, 2)),
      state_(declaration.NewState()) {
  // frei0r hosts set only the values they are given: the rest start at the declared defaults,
  // as a FreeFrame host seeds them.
  if (state_ == nullptr) return;
  // Skipped when there is no state; StartGL later reports that as out of memory.
  for (uint32_t index = 0; index < declaration.ParameterCount(); ++index) {
    state_->Set(index, declaration.Parameter(index).defaultValue);
  }
}

Frei0rInstance::~Frei0rInstance() {
  // Without a thread nothing was made. Otherwise the Stop job runs StopGL on the thread, and Serve
  // returns after it, so join can finish.
  if (thread_.joinable()) {
    Job stop;
    stop.kind = Job::Stop;
    Run(stop);
    thread_.join();
  }
}

void Frei0rInstance::SetParameter(int index, double value) {
  std::lock_guard<std::mutex> lock(calls_);
  if (state_ == nullptr || index < 0 ||
      static_cast<uint32_t>(index) >= declaration_.ParameterCount()) {
    return;
  }
  // Out-of-range indices and a missing state are ignored.
  const ParameterDeclaration p = declaration_.Parameter(static_cast<uint32_t>(index));
  // frei0r's switches are doubles where 0.5 and above is on.
  const float stored =
      p.kind == ParameterKind::Switch ? (value >= 0.5 ? 1.0f : 0.0f) : static_cast<float>(value);
  // For a switch, 0.7 is stored as 1 and 0.49 as 0; other kinds are only narrowed to float.
  state_->Set(static_cast<uint32_t>(index), stored);
}

double Frei0rInstance::GetParameter(int index) {
  std::lock_guard<std::mutex> lock(calls_);
  if (state_ == nullptr || index < 0 ||
      static_cast<uint32_t>(index) >= declaration_.ParameterCount()) {
    return 0.0;
  }
  return state_->Get(static_cast<uint32_t>(index));
}

bool Frei0rInstance::Update(double seconds, const uint32_t* input0, const uint32_t* input1,
                            uint32_t* out, std::string* error) {
  std::lock_guard<std::mutex> lock(calls_);
  // With no output buffer nothing is drawn, and no thread is started.
  if (out == nullptr) return true;
  Job draw;
  draw.kind = Job::Draw;
  draw.seconds = seconds;
  // A source never reads what the host passes as input.
  draw.inputs[0] = inputCount_ > 0 ? input0 : nullptr;
  draw.inputs[1] = inputCount_ > 1 ? input1 : nullptr;
  draw.out = out;
  // On failure, error_ was written by the drawing thread before it released handover_, so Run's
  // wait orders that write before this read. error must not be null here.
  if (Run(draw)) return true;
  // Nothing drawn: transparent black, and the host is told why.
  std::fill(out, out + static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u);
  *error = error_;
  return false;
}

bool Frei0rInstance::MakeContext(std::string* error) {
  std::lock_guard<std::mutex> lock(calls_);
  Job start;
  start.kind = Job::Start;
  // Making the context early lets a failure show at construction; a later Update then finds
  // status_ Ready and skips setup.
  if (Run(start)) return true;
  *error = error_;
  return false;
}

bool Frei0rInstance::Run(const Job& job) {
  if (!thread_.joinable()) {
    // A Stop with no thread succeeds without starting one.
    if (job.kind == Job::Stop) return true;
    try {
      thread_ = std::thread([this] { Serve(); });
    } catch (const std::exception& failure) {
      error_ = std::string("cannot start the drawing thread: ") + failure.what();
      return false;
    }
  }
  std::unique_lock<std::mutex> lock(handover_);
  job_ = job;
  // Cleared before notifying, so the wait below cannot see the previous job's completion.
  jobDone_ = false;
  changed_.notify_all();
  changed_.wait(lock, [this] { return jobDone_; });
  // Read while handover_ is still held, so this is the outcome Serve stored for this job.
  return jobServed_;
}

void Frei0rInstance::Serve() {
  bool named = false;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(handover_);
      // Waits until Run posts a job.
      changed_.wait(lock, [this] { return job_.kind != Job::None; });
      // A copy, so the GL work runs without holding handover_.
      job = job_;
    }
    bool served = true;
    // Nothing may escape this thread: an exception here would end the host's process.
    try {
      if (job.kind == Job::Start) served = StartGL();
      if (job.kind == Job::Draw) served = DrawFrame(job);
      if (job.kind == Job::Stop) StopGL();
    } catch (const std::bad_alloc&) {
      error_ = "out of memory";
      served = false;
    } catch (const std::exception& failure) {
      error_ = failure.what();
      served = false;
    }
    // Named once the context has drawn, so that the threads the driver started from here keep
    // its name and what is left of an instance can be told from the host's and driver's threads.
    if (!named && status_ != GLStatus::NotStarted) {
      platform::NameThisThread(kThreadName);
      named = true;
    }
    {
      std::lock_guard<std::mutex> lock(handover_);
      // job_ goes back to None, so the loop waits for the next job and does not serve this one
      // twice.
      job_ = Job();
      jobDone_ = true;
      jobServed_ = served;
    }
    changed_.notify_all();
    // Returns only after reporting, so Run has seen the job finish before the destructor joins.
    if (job.kind == Job::Stop) return;
  }
}

bool Frei0rInstance::StartGL() {
  // Setup runs once, and later calls repeat its first outcome, so a failed setup is not retried on
  // every frame.
  if (status_ != GLStatus::NotStarted) return status_ == GLStatus::Ready;
  // Marked Failed up front, so each early return below leaves it failed.
  status_ = GLStatus::Failed;
  if (state_ == nullptr) {
    error_ = "out of memory";
    return false;
  }
  context_.reset(new (std::nothrow) vantorel::host::EglHost(width_, height_));
  if (context_ == nullptr) {
    error_ = "out of memory";
    return false;
  }
  if (!context_->Ready()) {
    error_ = "no OpenGL context: " + context_->Error();
    return false;
  }
  core_.reset(new (std::nothrow) EffectCore(declaration_.program, time_, PhaseRule::FromStart));
  if (core_ == nullptr) {
    error_ = "out of memory";
    return false;
  }
  if (!core_->Start(static_cast<float>(width_), static_cast<float>(height_))) {
    error_ =
        "the OpenGL context has no multitexture or shader objects (" + context_->Renderer() + ")";
    return false;
  }
  if (!core_->Ready()) {
    error_ = "the plugin's program did not compile on " + context_->Renderer();
    return false;
  }
  // Each texture is allocated once at full frame size with no data, and UploadInput fills it.
  for (int i = 0; i < inputCount_; ++i) {
    glGenTextures(1, &inputTextures_[i]);
    glBindTexture(GL_TEXTURE_2D, inputTextures_[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  // Reading rows in the host's order saves a copy of every frame.
  packInvert_ = vantorel::host::HasExtension(
      reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_MESA_pack_invert");
  // rows_ turns input frames over and, without the extension, the read-back frame. A 640x480 frame
  // needs 1,228,800 bytes; a source with pack invert needs none.
  if (inputCount_ > 0 || !packInvert_) {
    rows_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  }
  status_ = GLStatus::Ready;
  return true;
}

void Frei0rInstance::UploadInput(int input, const uint32_t* pixels) {
  // The host's rows are turned over into rows_ and then written over the whole texture.
  CopyRowsReversed(reinterpret_cast<const uint8_t*>(pixels), rows_.data(), width_, height_);
  glBindTexture(GL_TEXTURE_2D, inputTextures_[input]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows_.data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

bool Frei0rInstance::DrawFrame(const Job& job) {
  // Makes the context on the first draw when MakeContext was not called; after that, only the
  // stored outcome is returned.
  if (!StartGL()) return false;
  if (!context_->BindTarget()) {
    error_ = "the OpenGL context could not be made current again";
    return false;
  }
  const uint32_t size[2] = {static_cast<uint32_t>(width_), static_cast<uint32_t>(height_)};
  TextureInput inputs[2] = {};
  FrameRequest request;
  request.hostFramebuffer = context_->Framebuffer();
  for (int i = 0; i < inputCount_; ++i) {
    // A null host input leaves that slot out of the request.
    if (job.inputs[i] == nullptr) continue;
    UploadInput(i, job.inputs[i]);
    inputs[i] = TextureInput{size[0], size[1], size[0], size[1], inputTextures_[i]};
    request.inputs[i] = &inputs[i];
  }
  // Cleared to transparent black, so whatever the core leaves untouched reads as 0.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The time is set just before Draw, so the core reads this frame's seconds.
  time_.Set(job.seconds);
  core_->Draw(request, state_->Values());

  // Alignment 1 reads rows tightly packed, width*4 bytes each.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (packInvert_) {
    // The driver writes rows top first straight into the host's buffer. The setting is turned off
    // again afterwards, so other reads are not affected.
    glPixelStorei(kPackInvertMesa, GL_TRUE);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, job.out);
    glPixelStorei(kPackInvertMesa, GL_FALSE);
  } else {
    // Otherwise the frame is read bottom first into rows_ and turned over into out.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows_.data());
    CopyRowsReversed(rows_.data(), reinterpret_cast<uint8_t*>(job.out), width_, height_);
  }
  return true;
}

void Frei0rInstance::StopGL() {
  // GL objects are deleted only when the context can be made current.
  if (context_ != nullptr && context_->BindTarget()) {
    if (core_ != nullptr) core_->Stop();
    for (unsigned& name : inputTextures_) {
      if (name != 0) glDeleteTextures(1, &name);
      // Names are set to 0, so a second StopGL deletes nothing.
      name = 0;
    }
  }
  // The core goes before the context it was made in.
  core_.reset();
  // The context goes last, on this thread, where it is current.
  context_.reset();
}
