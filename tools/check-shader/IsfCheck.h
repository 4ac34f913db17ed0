// The check of an ISF file: its header read and refused as the kit reads it, then its program
// and vertex program written out and compiled as the plugin will, messages at the file's lines.
#pragma once

#include <string>

#include "ShaderCheck.h"

// Whether the file at path with this text is an ISF file: named .fs, or opening with its header.
bool IsIsfFile(const std::string& path, const std::string& text);

CheckStatus RunIsfCheck(const CheckOptions& options, const std::string& text,
                        const std::string& name);
