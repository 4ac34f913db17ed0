// vantorel-view: a windowed live host for FreeFrame GL plugins.
#include <cstdio>
#include <exception>

#include "ParameterListing.h"
#include "PluginLibrary.h"
#include "ViewOptions.h"
#include "ViewerApp.h"

int main(int argc, char** argv) {
  vtool::ViewOptions options;
  const int parsed = vtool::ParseViewOptions(argc, argv, &options);
  // A value of 0 or above is an exit status: 0 after help or version output, 1 for a usage error.
  // -1 means go on.
  if (parsed >= 0) return parsed;
  try {
    if (options.list) {
      vtool::ListPlugin(stdout, vtool::PluginLibrary(options.pluginPath));
      // Listing opens no window. A failed flush of stdout still ends with status 1.
      return fflush(stdout) == 0 ? 0 : 1;
    }
    vtool::ViewerApp app(options);
    app.Run();
  } catch (const std::exception& error) {
    // Any std::exception thrown while loading, listing or running is reported here and ends with
    // status 1.
    fprintf(stderr, "vantorel-view: %s\n", error.what());
    return 1;
  }
  return 0;
}
