// Prints a plugin's name, identifier and parameter count, as a host built on the installed host
// library would read them.
#include <cstdio>
#include <string>

#include "vantorel/host/Description.h"
#include "vantorel/host/Module.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  vantorel::host::Module module;
  std::string error;
  if (!module.Open(argv[1], &error)) {
    std::fprintf(stderr, "describe: %s\n", error.c_str());
    return 1;
  }
  vantorel::host::PluginDescription description;
  vantorel::host::HostError failure;
  if (!vantorel::host::Describe(module.entry(), &description, &failure)) {
    std::fprintf(stderr, "describe: %s: %s\n", failure.step.c_str(), failure.reason.c_str());
    return 1;
  }
  std::printf("%s %s %zu\n", description.identity.name.c_str(),
              description.identity.uniqueId.c_str(), description.parameters.size());
  // Describing initialised the plugin; a host ends that before it unloads the module.
  module.entry().Deinitialise();
  return 0;
}
