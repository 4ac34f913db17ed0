#include "SourcePlace.h"

#include <algorithm>

SourceLines::SourceLines(const std::string& source, const CompletedSource& completed)
    : linesKeptFirst_(completed.linesKeptFirst),
      linesBefore_(completed.linesBefore),
      mainFirstLine_(completed.mainFirstLine),
      endsWithNewline_(!source.empty() && source.back() == '\n') {
  const int newlines = static_cast<int>(std::count(source.begin(), source.end(), '\n'));
  fileLines_ = newlines + (source.empty() || endsWithNewline_ ? 0 : 1);
}

SourcePlace SourceLines::PlaceOf(int completedLine) const {
  if (completedLine <= 0) return {SourceRegion::Unknown, 0};
  // The file's own #version line, and the comments before it, come first.
  if (completedLine <= linesKeptFirst_) return {SourceRegion::UserFile, completedLine};
  if (completedLine <= linesKeptFirst_ + linesBefore_) {
    return {SourceRegion::AddedDeclarations, 0};
  }
  // Without a final newline the main begins on the file's last line, whose text comes first.
  const bool sharedLine = !endsWithNewline_ && completedLine == mainFirstLine_;
  if (mainFirstLine_ > 0 && completedLine >= mainFirstLine_ && !sharedLine) {
    return {SourceRegion::AddedMain, 0};
  }
  // A compiler names the line after the last for an unexpected end of the text.
  const int line = std::min(completedLine - linesBefore_, std::max(fileLines_, 1));
  return {SourceRegion::UserFile, line};
}

std::string PlacePrefix(const std::string& shownName, SourcePlace place, int column) {
  switch (place.region) {
    case SourceRegion::UserFile: {
      std::string prefix = shownName + ":" + std::to_string(place.line) + ":";
      if (column > 0) prefix += std::to_string(column) + ":";
      return prefix + " ";
    }
    case SourceRegion::AddedDeclarations:
      return shownName + ": in the declarations the plugin adds before the file: ";
    case SourceRegion::AddedMain:
      return shownName + ": in the main the plugin adds after the file: ";
    case SourceRegion::Unknown:
      break;
  }
  return shownName + ": ";
}
