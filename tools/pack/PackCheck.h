// The check of a program before it is packed: compiled as the plugin will compile it, on a
// headless context, messages at the file's lines with the hints (printed on stderr).
#pragma once

#include <string>

#include "kit/Description.h"

// 0 passed, 1 the program does not compile, 2 it could not be checked (*why says why).
int CheckProgram(const std::string& shader, const PluginDescription& description, std::string* why);
