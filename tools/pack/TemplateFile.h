// A template module's bytes and its description space: found by the marker, written into a copy,
// read back from a packed module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/Description.h"

// Where the space of a module's bytes starts, or false with *why (no space, more than one, or
// one whose header is not a template's).
bool FindSpace(const std::vector<uint8_t>& module, size_t* offset, std::string* why);

// The template's bytes with the payload written into its space. False with *why when the space
// is missing or too small (both sizes named).
bool PackInto(const std::vector<uint8_t>& templateBytes, const std::vector<uint8_t>& payload,
              std::vector<uint8_t>* packed, std::string* why);

// The description a packed module carries, or false with *why.
bool ReadPacked(const std::vector<uint8_t>& module, PluginDescription* description,
                std::string* why);

// Whole files named by UTF-8 paths; false with *why (the OS's reason).
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* why);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why);
// A module written beside its place and renamed into it, so that it is whole or absent; its
// folders are made and it is readable and loadable by all, as a linked module is.
bool WriteModule(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why);
