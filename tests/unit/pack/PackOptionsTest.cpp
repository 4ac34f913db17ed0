// vantorel-pack's command line: what each option sets, and the usage errors with their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PackOptions.h"

namespace {

// The results of one parse: ok is what ParsePackOptions returned, why holds its usage message, and
// printed is everything it wrote to standard output during the call.
struct Parsed {
  bool ok = false;
  bool exitNow = false;
  std::string why;
  std::string printed;
  PackOptions options;
};

// Prepends the program name as argv[0], so each case lists only what follows the command, and ends
// argv with a null pointer the way main receives it; the count passed excludes that null.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "vantorel-pack");
  std::vector<char*> argv;
  // Each pointer aims into a string owned by args, so args must not grow or change after this loop
  // while argv is in use.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  Parsed parsed;
  // Capturing stdout around the call lets the tests check both what --help and --version print and
  // that every other parse prints nothing.
  testing::internal::CaptureStdout();
  parsed.ok = ParsePackOptions(static_cast<int>(args.size()), argv.data(), &parsed.options,
                               &parsed.exitNow, &parsed.why);
  parsed.printed = testing::internal::GetCapturedStdout();
  return parsed;
}

// Space-separated for the trace, with no leading space: {"--id", "GLow"} gives "--id GLow", and no
// arguments give "".
std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

TEST(PackOptionsTest, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  // Each expected message is matched as a substring, so "--target 'Linux' is none of" passes
  // whatever list follows it; the "linux," case shows that an empty item after a comma is reported
  // as ''.
  const Case kCases[] = {
      {{}, "no shader given (see --help)"},
      {{"--id", "GLow"}, "no shader given (see --help)"},
      {{"--frobnicate", "glow.frag"}, "unknown option '--frobnicate' (see --help)"},
      {{"-x", "glow.frag"}, "unknown option '-x' (see --help)"},
      {{"glow.frag", "--id"}, "--id needs a value"},
      {{"glow.frag", "--param"}, "--param needs a value"},
      {{"glow.frag", "-o"}, "-o needs a value"},
      {{"glow.frag", "--target"}, "--target needs a value"},
      {{"--target", "mac", "glow.frag"},
       "--target 'mac' is none of linux, win64, win32, frei0r, all"},
      {{"--target", "linux,", "glow.frag"},
       "--target '' is none of linux, win64, win32, frei0r, all"},
      {{"--target=Linux", "glow.frag"}, "--target 'Linux' is none of"},
      {{"glow.frag", "other.frag"}, "one shader at a time: 'glow.frag' and 'other.frag' given"},
      {{"--list", "Glow.so", "glow.frag"}, "--list reads a module; it packs nothing"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Joined(c.args));
    const Parsed parsed = Parse(c.args);
    EXPECT_FALSE(parsed.ok);
    // exitNow must stay false on every usage error, not only on the ones that print something.
    EXPECT_FALSE(parsed.exitNow);
    EXPECT_NE(parsed.why.find(c.why), std::string::npos)
        << "the message is \"" << parsed.why << "\", not \"" << c.why << "\"";
  }
}

// --version as the only argument prints this program's version and stops; anywhere else it
// declares the plugin's, so that a mistyped plugin version is never taken for a finished run.
TEST(PackOptionsTest, VersionIsTheProgramsAloneAndThePluginsOtherwise) {
  struct Case {
    std::vector<std::string> args;
    bool printsOwn;
    const char* pluginVersion;  // null: a usage error
  };
  const Case kCases[] = {
      {{"--version"}, true, ""},
      {{"--version", "1.2", "glow.frag"}, false, "1.2"},
      {{"glow.frag", "--version", "10.25"}, false, "10.25"},
      {{"--version=3.0", "glow.frag"}, false, "3.0"},
      // Not major.minor: taken as given, and refused when the plugin is described.
      {{"glow.frag", "--version", "2"}, false, "2"},
      {{"--version", "1.", "glow.frag"}, false, "1."},
      {{"glow.frag", "--version"}, false, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Joined(c.args));
    const Parsed parsed = Parse(c.args);
    // A trailing --version with no value after it must be refused with exactly this message.
    if (c.pluginVersion == nullptr) {
      EXPECT_FALSE(parsed.ok);
      EXPECT_EQ(parsed.why, "--version needs a value");
      continue;
    }
    EXPECT_TRUE(parsed.ok) << parsed.why;
    EXPECT_EQ(parsed.exitNow, c.printsOwn);
    if (c.printsOwn) {
      // rfind with a start of 0 only matches at the very beginning, so this checks that the output
      // starts with the program's name.
      EXPECT_EQ(parsed.printed.rfind("vantorel-pack ", 0), 0u) << "printed: " << parsed.printed;
    } else {
      EXPECT_EQ(parsed.printed, "");
      EXPECT_EQ(parsed.options.version, c.pluginVersion);
      EXPECT_EQ(parsed.options.shader, "glow.frag");
    }
  }
}

TEST(PackOptionsTest, HelpPrintsUsageAndStops) {
  // Help wins from any position: the unknown option after it, which alone would be a usage error,
  // must not make this parse fail.
  for (const char* flag : {"-h", "--help"}) {
    const Parsed parsed = Parse({"glow.frag", flag, "--frobnicate"});
    EXPECT_TRUE(parsed.ok) << flag;
    EXPECT_TRUE(parsed.exitNow) << flag;
    // What it does first, as the manual page's name line takes it, then how it is used.
    EXPECT_EQ(parsed.printed.rfind("vantorel-pack: ", 0), 0u) << flag;
    EXPECT_NE(parsed.printed.find("\nUsage: vantorel-pack [options] SHADER\n"), std::string::npos)
        << flag;
  }
}

TEST(PackOptionsTest, TargetsAccumulateAndAllStartsOver) {
  struct Case {
    std::vector<std::string> args;
    std::vector<PackTarget> targets;
  };
  // No targets and "all" both leave the list empty, "all" dropping any target given before it,
  // while items after "all" are added again: "all,win32" leaves only Win32.
  const Case kCases[] = {
      {{"glow.frag"}, {}},
      {{"--target", "win64,win32", "--target", "frei0r", "glow.frag"},
       {PackTarget::Win64, PackTarget::Win32, PackTarget::Frei0r}},
      {{"--target=linux", "glow.frag"}, {PackTarget::Linux}},
      {{"--target", "linux", "--target", "all", "glow.frag"}, {}},
      {{"--target", "all,win32", "glow.frag"}, {PackTarget::Win32}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Joined(c.args));
    const Parsed parsed = Parse(c.args);
    ASSERT_TRUE(parsed.ok) << parsed.why;
    EXPECT_EQ(parsed.options.targets, c.targets);
  }
}

TEST(PackOptionsTest, ParametersKeepTheirOrderAndKind) {
  // Values and switches are interleaved around the shader to show that parameters keep their
  // command-line order and that isSwitch alone distinguishes --switch from --param.
  const Parsed parsed =
      Parse({"--param", "gain:Gain:0.5:0:2", "glow.frag", "--switch=invert:Invert:0", "--param",
             "tilt:Tilt:0", "-o", "out", "--no-check", "-q", "--file-name", "Glow2"});
  ASSERT_TRUE(parsed.ok) << parsed.why;
  const PackOptions& o = parsed.options;
  ASSERT_EQ(o.parameters.size(), 3u);
  EXPECT_EQ(o.parameters[0].text, "gain:Gain:0.5:0:2");
  EXPECT_FALSE(o.parameters[0].isSwitch);
  EXPECT_EQ(o.parameters[1].text, "invert:Invert:0");
  EXPECT_TRUE(o.parameters[1].isSwitch);
  EXPECT_EQ(o.parameters[2].text, "tilt:Tilt:0");
  EXPECT_EQ(o.shader, "glow.frag");
  EXPECT_EQ(o.outputFolder, "out");
  EXPECT_EQ(o.fileName, "Glow2");
  EXPECT_FALSE(o.check);
  EXPECT_TRUE(o.quiet);
}

}  // namespace
