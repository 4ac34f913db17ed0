/*
 * Maps lines and columns of the completed text back to the user's file. The constructor keeps the
 * completion's layout counts, counts the file's lines and splits the file into lines. PlaceOf
 * sorts a completed line into four kinds: the kept first lines, the added declarations, the added
 * main or a user line. DriverColumnInFile undoes the driver's collapsing of blanks and comments,
 * and PlacePrefix turns a place into a message prefix.
 */
#include "SourcePlace.h"

#include <algorithm>

SourceLines::SourceLines(const std::string& source, const CompletedSource& completed)
    : linesKeptFirst_(completed.linesKeptFirst),
      linesBefore_(completed.linesBefore),
      mainFirstLine_(completed.mainFirstLine),
      endsWithNewline_(!source.empty() && source.back() == '\n') {
  const int newlines = static_cast<int>(std::count(source.begin(), source.end(), '\n'));
  // "a\nb" has one newline plus one unterminated line, 2 in all; "a\nb\n" also gives 2; an empty
  // file gives 0.
  fileLines_ = newlines + (source.empty() || endsWithNewline_ ? 0 : 1);
  size_t begin = 0;
  while (begin < source.size()) {
    size_t end = source.find('\n', begin);
    if (end == std::string::npos) end = source.size();
    lines_.push_back(source.substr(begin, end - begin));
    // Stepping past the newline means a final newline adds no empty last entry.
    begin = end + 1;
  }
}

int SourceLines::DriverColumnInFile(int line, int driverColumn) const {
  if (line < 1 || line > static_cast<int>(lines_.size()) || driverColumn < 1) return driverColumn;
  const std::string& text = lines_[static_cast<size_t>(line) - 1];
  const auto isBlank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  };
  int collapsed = 0;  // the driver's column of the last character counted
  bool inBlank = false;
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = at;
    bool blank = true;
    if (text.compare(at, 2, "//") == 0) {
      at = text.size();
    } else if (text.compare(at, 2, "/*") == 0) {
      const size_t close = text.find("*/", at + 2);
      at = close == std::string::npos ? text.size() : close + 2;
    } else if (isBlank(text[at])) {
      ++at;
    } else {
      blank = false;
      ++at;
    }
    // A run of blanks and comments counts as one column. In "        x=1", column 1 is the eight
    // spaces and column 2 is 'x', at index 8, so the result is 9.
    if (blank && inBlank) continue;
    inBlank = blank;
    if (++collapsed == driverColumn) return static_cast<int>(start) + 1;
  }
  // Past the line's end, the line's whole difference is added: a 14-character line that collapsed
  // to 7 columns turns driver column 9 into 16.
  return driverColumn + static_cast<int>(text.size()) - collapsed;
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
