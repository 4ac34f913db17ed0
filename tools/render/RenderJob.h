// One run of the renderer: load, list or render, write.
#pragma once

#include "RenderOptions.h"

namespace vtool {

// Throws ToolError for anything that stops the run. Answers the exit code: 0, or the status
// given to RequestStop when it cut the run short and the output holds the frames drawn until
// then.
int RunRender(const RenderOptions& options);

// Stops a run from a signal handler; the frames drawn so far are finished into the output and
// the run answers `exitStatus` (128 + the signal's number). Only the first request counts.
void RequestStop(int exitStatus = 130);

}  // namespace vtool
