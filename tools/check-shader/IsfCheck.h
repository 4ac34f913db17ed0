// The check of an ISF file: its header read and refused as the kit reads it, then its program
// and vertex program written out and compiled as the plugin will, messages at the file's lines.
#pragma once

#include <string>

#include "ShaderCheck.h"

CheckStatus RunIsfCheck(const CheckOptions& options, const std::string& text,
                        const std::string& name);
