// Where a line of the completed text came from: the declarations put before the user's file,
// a line of the file itself, or the main put after it.
#pragma once

#include <string>
#include <vector>

#include "core/SourceCompletion.h"

enum class SourceRegion { AddedDeclarations, UserFile, AddedMain, Unknown };

struct SourcePlace {
  SourceRegion region;
  int line;  // the line in the user's file (1 = first); 0 outside it
};

class SourceLines {
 public:
  // source: the user's file as read; completed: what it became.
  SourceLines(const std::string& source, const CompletedSource& completed);

  // The place of a line of the completed text (1 = first); 0 or less is Unknown.
  SourcePlace PlaceOf(int completedLine) const;
  int FileLines() const { return fileLines_; }
  // The column in the file's line of a column the OpenGL driver reported. Mesa counts in its
  // preprocessed text, where each run of blanks and comments is one blank: eight spaces of
  // indentation made column 26 read 19. A column past the line's end is moved by the line's
  // whole difference.
  int DriverColumnInFile(int line, int driverColumn) const;
  bool EndsWithNewline() const { return endsWithNewline_; }

 private:
  int linesKeptFirst_;
  int linesBefore_;
  int mainFirstLine_;
  int fileLines_;
  bool endsWithNewline_;
  std::vector<std::string> lines_;  // the file's lines, without their newlines
};

// "plasma.frag:12:5: ", "plasma.frag: in the main the plugin adds: " and so on; column 0 is
// left out.
std::string PlacePrefix(const std::string& shownName, SourcePlace place, int column);
