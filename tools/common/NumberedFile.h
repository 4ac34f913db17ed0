// Saving under names that never replace a file: "PREFIXN.EXT" with N after the highest number
// already in the folder, or one given name that is refused when it exists.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace vtool {

// Writes the file's contents to the open stream; `name` is for error messages. Throws ToolError.
using FileWriter = std::function<void(FILE* stream, const std::string& name)>;

// The highest N of the entries "PREFIXN.EXT" in `folder` ("" is the current folder); 0 if none.
uint32_t HighestNumber(const std::string& folder, const std::string& prefix,
                       const std::string& extension);

// Saves to FOLDER/PREFIXN.EXT with N one above the highest in the folder, moving on when another
// program takes that name first. Answers the path written. Throws ToolError.
std::string SaveNumbered(const std::string& folder, const std::string& prefix,
                         const std::string& extension, const FileWriter& write);

// Saves to `path`; an existing file is replaced only when `overwrite` is set, else refused with
// a ToolError that says how to replace it.
void SaveNamed(const std::string& path, bool overwrite, const FileWriter& write);

}  // namespace vtool
