// ISF files: a GLSL fragment program behind a JSON header that declares its inputs, passes and
// imported pictures. Read here, and turned into the program the core compiles.
#pragma once

#include <string>
#include <vector>

struct IsfInput {
  std::string name;
  std::string type;  // event bool long float point2D color image audio audioFFT
  std::string label;
  // Numbers of a float or long (element 0), a point2D (0 and 1) or a color (0 to 3).
  std::vector<double> defaults;
  std::vector<double> minimum;  // empty where the file gives none
  std::vector<double> maximum;
  std::vector<int> values;  // a long's choices
  std::vector<std::string> labels;
};

struct IsfPass {
  std::string target;
  bool persistent = false;
  bool floating = false;
  std::string width;
  std::string height;
};

struct IsfImported {
  std::string name;
  std::string path;
};

struct IsfFile {
  int version = 2;  // ISFVSN's major number; 1 when absent
  std::string description;
  std::string credit;
  std::vector<IsfInput> inputs;
  std::vector<IsfPass> passes;  // at least one
  std::vector<IsfImported> imported;
  std::string body;  // the program after the header
  int bodyLine = 1;  // the file's line on which the body starts
};

// Whether the file at path with this text is an ISF file: named .fs, or opening with its header.
bool IsIsfFile(const std::string& path, const std::string& text);

// False with *error ("line N: what is wrong") when the header is missing or malformed.
bool ParseIsf(const std::string& text, IsfFile* file, std::string* error);

// A long input's number as a choice: a file may hold any JSON number, and a cast of one outside
// int's range is undefined; no menu needs choices past a billion. NaN is 0.
int IsfChoiceNumber(double value);

// The inputs that arrive as pictures, in input order ("image"); transitions' startImage and
// endImage are among them.
std::vector<const IsfInput*> ImageInputs(const IsfFile& file);

// Why the file cannot become a plugin (audio inputs, more than two pictures, a pass size naming
// an unknown input), or "" when it can.
std::string IsfRefusal(const IsfFile& file);

// The complete fragment and vertex programs: ISF's declarations, then the body with the image
// functions spelled out; vertexBody is the .vs file's text, or "" for ISF's own.
// *linesBefore, when given, receives how many lines come before the body's first line.
std::string IsfFragmentProgram(const IsfFile& file, int* linesBefore = nullptr);
std::string IsfVertexProgram(const IsfFile& file, const std::string& vertexBody,
                             int* linesBefore = nullptr);
