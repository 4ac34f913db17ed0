// vantorel-render: a headless host for FreeFrame GL plugins.
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include "RenderJob.h"
#include "RenderOptions.h"
#include "StopSignals.h"

int main(int argc, char** argv) {
  vtool::RenderOptions options;
  const int parsed = vtool::ParseRenderOptions(argc, argv, &options);
  if (parsed >= 0) return parsed;
  // A closed pipe becomes a write error instead of a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  vtool::InstallStopSignals();
  try {
    return vtool::RunRender(options);
  } catch (const std::bad_alloc&) {
    fprintf(stderr, "vantorel-render: allocating memory: out of memory (try a smaller --size)\n");
    return 1;
  } catch (const std::exception& error) {
    fprintf(stderr, "vantorel-render: %s\n", error.what());
    return 1;
  }
}
