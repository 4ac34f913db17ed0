// One run of the renderer: load, list or render, write.
#pragma once

#include "RenderOptions.h"

namespace vtool {

// Throws ToolError for anything that stops the run. Answers the exit code: 0, or 130 when
// RequestStop cut the run short and the output holds the frames drawn until then.
int RunRender(const RenderOptions& options);

// Stops a run from a signal handler; the frames drawn so far are finished into the output.
void RequestStop();

}  // namespace vtool
