// What vantorel-pack is asked to do, read from its command line.
#pragma once

#include <string>
#include <vector>

// The modules it makes, in the order they are written.
enum class PackTarget { Linux, Win64, Win32, Frei0r };

struct PackTargetInfo {
  PackTarget target;
  const char* option;     // as --target names it
  const char* folder;     // under the output folder
  const char* suffix;     // the module's file ending
  const char* template_;  // its template's file
  const char* where;      // where hosts look, for the closing lines
};

// Every target, in the order above.
const std::vector<PackTargetInfo>& PackTargets();

struct PackOptions {
  std::string shader;  // FILE.fs or FILE.frag
  // The kit's declarations, for plain programs; "" when not given.
  std::string id;
  std::string name;
  std::string type;
  std::string inputs;  // N or MIN:MAX
  std::string description;
  std::string about;
  std::string version;    // major.minor
  std::string timeSpeed;  // LABEL:DEFAULT
  // --param UNIFORM:LABEL:DEFAULT[:LO:HI] and --switch UNIFORM:LABEL:DEFAULT in host order.
  struct Parameter {
    bool isSwitch;
    std::string text;
  };
  std::vector<Parameter> parameters;

  std::vector<PackTarget> targets;  // empty: every template found
  std::string outputFolder = ".";
  std::string templatesFolder;  // "" to look beside the program
  std::string fileName;         // the modules' file name; "" to derive it from the name
  bool check = true;
  bool quiet = false;
  std::string list;  // --list MODULE: print its description instead of packing
};

// Exit statuses.
enum PackStatus : int {
  kPacked = 0,
  kUsageError = 1,  // options, as every Vantorel tool reports them
  kPackFailed = 2,  // the shader, the check, a template or an output failed
};

// Reads argv; returns false with *why for a usage error, or true with *exitNow set when --help or
// --version was answered (printed on stdout).
bool ParsePackOptions(int argc, char** argv, PackOptions* options, bool* exitNow, std::string* why);
