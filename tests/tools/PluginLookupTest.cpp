// Plugins named with --plugin NAME: $VANTOREL_PLUGIN_PATH first, then the program's own install,
// ~/.local, /usr/local and /usr; names matched without regard to case; a failure names every
// folder looked in, and nothing of a build tree is looked in by an installed program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "ToolRun.h"

namespace {

std::string Folder(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

void Link(const std::string& target, const std::string& link) {
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
}

ToolResult List(const std::string& pluginPath, const std::string& home,
                const std::vector<std::string>& args) {
  std::vector<std::string> all = {"VANTOREL_PLUGIN_PATH=" + pluginPath, "HOME=" + home,
                                  VANTOREL_RENDER, "--list"};
  all.insert(all.end(), args.begin(), args.end());
  return RunTool("/usr/bin/env", all);
}

TEST(PluginLookupTest, NamesAreFoundInThePluginFoldersInOrder) {
  ScratchFolder scratch;
  const std::string own = scratch.File("own");
  const std::string home = scratch.File("home");
  const std::string local = home + "/.local/lib/freeframe";
  ASSERT_EQ(system(("mkdir -p '" + own + "' '" + local + "'").c_str()), 0);
  Link(FAKE_SOURCE, own + "/Fake.so");
  // A folder on the path that holds a plugin under the default's name overrides it.
  Link(FAKE_SOURCE, own + "/Vantorel.so");
  Link(FAKE_TIMED_SOURCE, local + "/TimedFake.so");
  struct Case {
    const char* name;
    std::string pluginPath;
    std::vector<std::string> args;
    const char* listed;  // in the --list output
  };
  const Case kCases[] = {
      {"on the path, after a folder that does not exist",
       "/no/such/folder:" + own,
       {"--plugin", "Fake"},
       "\"Fake Source\""},
      {"case ignored, extension given", own, {"--plugin", "fake.SO"}, "\"Fake Source\""},
      {"the default, from the path before the program's own", own, {}, "\"Fake Source\""},
      {"the build tree's example by name, case ignored",
       "",
       {"--plugin", "vantorelgain"},
       "\"Vantorel Gain\""},
      {"the default beside the program", "", {}, "\"Vantorel1\""},
      {"~/.local/lib/freeframe", "", {"--plugin", "timedfake"}, "\"Fake Source\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ToolResult run = List(c.pluginPath, home, c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(c.listed), std::string::npos) << run.out;
  }
  // A file of the working folder named without a slash is that file, not a library to search
  // the loader's path for.
  const std::string unlisted = scratch.File("unlisted");
  ASSERT_EQ(system(("mkdir -p '" + unlisted + "'").c_str()), 0);
  Link(FAKE_SOURCE, unlisted + "/Here.so");
  const ToolResult here = RunTool(
      "/usr/bin/env",
      {"-C", unlisted, "VANTOREL_PLUGIN_PATH=", VANTOREL_RENDER, "--list", "--plugin", "Here.so"});
  EXPECT_EQ(here.exitCode, 0) << here.err;
  EXPECT_NE(here.out.find("\"Fake Source\""), std::string::npos) << here.out;
}

TEST(PluginLookupTest, AMissingPluginNamesEveryFolderLookedIn) {
  const std::string program = Folder(VANTOREL_RENDER);
  // Exactly these: in particular no folder of the tree the program was built in.
  const std::string folders = "/x/one, /x/two, " + program + ", " + Folder(program) +
                              "/lib/freeframe, /x/home/.local/lib/freeframe, "
                              "/usr/local/lib/freeframe, /usr/lib/freeframe";
  const ToolResult named = List("/x/one::/x/two/", "/x/home", {"--plugin", "Nothing"});
  EXPECT_EQ(named.exitCode, 1);
  EXPECT_EQ(named.err, "vantorel-render: finding the plugin: no plugin 'Nothing' in any of " +
                           folders +
                           "; give its path, or add its folder to VANTOREL_PLUGIN_PATH\n");
}

TEST(PluginLookupTest, HelpExamplesNamePluginsThatExist) {
  const ToolResult help = RunTool(VANTOREL_RENDER, {"--help"});
  ASSERT_EQ(help.exitCode, 0);
  // The examples' lines, not the option's own.
  const std::regex named("\\n  vantorel-render [^\\n]*--plugin ([^ \\n]+)");
  int examples = 0;
  for (std::sregex_iterator it(help.out.begin(), help.out.end(), named), end; it != end; ++it) {
    const std::string plugin = (*it)[1];
    ++examples;
    const ToolResult run = RunTool(VANTOREL_RENDER, {"--plugin", plugin, "--list"});
    EXPECT_EQ(run.exitCode, 0) << "--plugin " << plugin << ": " << run.err;
  }
  EXPECT_GT(examples, 0) << help.out;
}

}  // namespace
