// MD5 of a text as 32 lower-case hex digits: how a plugin's ID is derived from its name, as
// CMake's string(MD5) gives it, so that the kit and the packer derive the same one.
#pragma once

#include <string>

std::string Md5Hex(const std::string& text);
