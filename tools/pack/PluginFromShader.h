// The description of the plugin a shader file and vantorel-pack's options declare: a plain
// program with the kit's declarations, or an ISF file that declares itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "PackOptions.h"
#include "kit/Description.h"

// Decodes a picture file into a described image (rows bottom first); false with *why.
using PictureReader =
    std::function<bool(const std::string& path, DescribedImage* image, std::string* why)>;

// False with *why ("what: why", no file prefix) when the options or the file do not make a plugin.
// pictures may be empty: an ISF file that imports pictures is then refused.
bool DescribeShader(const PackOptions& options, const std::string& text,
                    const PictureReader& pictures, PluginDescription* out, std::string* why);

// The name an ISF file's plugin takes from its file name: 16 characters at most, cut at a word.
std::string IsfPluginName(const std::string& baseName);
// Four printable characters from a name: its first letter and three from its MD5.
std::string DerivedId(const std::string& name);
// The modules' file name: --file-name, else the name's letters and digits.
std::string PackFileName(const PackOptions& options, const PluginDescription& description);
// A module's file name from a plugin name: letters, digits, '-' and '_' kept.
std::string ModuleFileName(const std::string& name);
