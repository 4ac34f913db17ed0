/*
 * The Windows forms: the executable's path comes from GetModuleFileNameW and the arguments from
 * the wide command line, both converted from UTF-16 to UTF-8.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <vector>

#include "platform/ProgramFile.h"

namespace platform {

namespace {

std::string Utf8(const wchar_t* wide, int length) {
  // A length of 0 would make the size query fail, so an empty string is returned at once.
  if (length == 0) return {};
  // The first call only measures; the second call writes into a string of exactly that size.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), bytes, nullptr, nullptr);
  return text;
}

}  // namespace

std::string ProgramFile() {
  std::vector<wchar_t> wide(MAX_PATH);
  for (;;) {
    // A full buffer means the path may be truncated, so the buffer doubles and the call repeats:
    // 260, then 520, then 1040 characters.
    const DWORD length = GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
    if (length == 0) return {};
    if (length < wide.size()) return Utf8(wide.data(), static_cast<int>(length));
    wide.resize(wide.size() * 2);
  }
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // If the wide command line cannot be split, argv is used as given.
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i], lstrlenW(wide[i])));
  // The array is freed only after every argument has been copied out.
  LocalFree(wide);
  return arguments;
}

}  // namespace platform
