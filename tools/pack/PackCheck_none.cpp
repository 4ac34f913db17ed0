/*
 * Answers every check with 2, telling the user to give --no-check.
 */
#include "PackCheck.h"

int CheckProgram(const std::string&, const PluginDescription&, std::string* why) {
  *why = "this vantorel-pack was built without the shader check: give --no-check";
  return 2;
}
