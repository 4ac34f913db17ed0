#include "RecordingHost.h"

#include <cstdio>
#include <cstdlib>

#include "RecordingGL.h"

namespace bench {

FFInstanceID MakeRecordingInstance() {
  RecordingGL& gl = RecordingGL::Instance();
  gl.Reset();
  gl.SetViewport(0, 0, 1280, 720);
  const char* const uniforms[] = {"time",  "time2",      "but1",       "alphaMode",
                                  "mouse", "resolution", "inputColour"};
  GLint location = 0;
  // Locations follow array order, so "time" gets 0 and "inputColour" gets 6.
  for (const char* name : uniforms) gl.SetUniformLocation(name, location++);
  gl.SetQuiet(true);

  const vantorel::host::EntryPoint plugin(&plugMain);
  if (plugin.Initialise() != FF_SUCCESS) {
    std::fprintf(stderr, "bench: initialising the plugin: code 1 failed\n");
    std::exit(1);
  }
  const FFResult id = plugin.Instantiate(1280, 720);
  if (id == FF_FAIL || id == 0) {
    std::fprintf(stderr, "bench: making an instance: code 18 failed\n");
    std::exit(1);
  }
  return id;
}

}  // namespace bench
