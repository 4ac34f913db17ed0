// Names the packer derives: an MD5 digest, an ISF file's plugin name and ID. A plugin packed from
// a file and one built from it with the CMake kit must carry the same name and ID, so these are
// the kit's (cmake/VantorelShaderPlugin.cmake) results for the same file names.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "Md5.h"
#include "PluginFromShader.h"
#include "core/UniformSlots.h"

namespace {

TEST(PackNamesTest, Md5HexGivesTheKnownDigests) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      // 55, 56 and 64 bytes: the padding fits the block, spills into a second, fills it whole.
      {std::string(55, '0'), "d7fe636bd28e2ee2ba4d6c5898318699"},
      {std::string(56, '0'), "ce992c2ad906967c63c3f9ab0c2294a9"},
      {std::string(64, '0'), "10eab6008d5642cf42abd2aa41f847cb"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Md5Hex(c.text), c.digest) << "MD5 of \"" << c.text << "\"";
  }
}

TEST(PackNamesTest, IsfNamesAndIdsAreTheKits) {
  struct Case {
    const char* base;  // the file's name without folder and extension
    const char* name;
    const char* id;
  };
  const Case kCases[] = {
      {"glow", "glow", "g85E"},
      {"Exactly Sixteen!", "Exactly Sixteen!", "E385"},
      {"x y", "x y", "xC8D"},
      // Longer than 16: cut before the last space, '_' or '-' within the first 17 characters.
      {"seventeen chars x", "seventeen chars", "s17E"},
      {"A very long name for a file", "A very long name", "A897"},
      {"under_scored_long_name_here", "under_scored", "uC16"},
      {"dash-ed-long-name-here-x", "dash-ed-long", "d5F4"},
      {"-leading-separator-long", "-leading", "l509"},
      {"abcdefghijklmnop-", "abcdefghijklmnop", "a1D6"},
      {"Glow 2 (copy) v3 extra", "Glow 2 (copy) v3", "G3C3"},
      // The ID's first character is the name's first letter or digit; "I" when it has none.
      {"123 numbers first here", "123 numbers", "18E4"},
      {"!!!", "!!!", "I6DD"},
      {"\xC3\x84\xC3\x96\xC3\x9C Umlaut Name", "\xC3\x84\xC3\x96\xC3\x9C Umlaut", "U1A5"},
      // No separator to cut at (or only at the start): the first 16 characters. The kit's
      // function must agree; today it makes an empty name of these, which its label check refuses.
      {"nospacesatallinthisname", "nospacesatallint", "n9F1"},
      {"_abcdefghijklmnopq", "_abcdefghijklmno", "a21D"},
      {"abcdefghijklmnopq-", "abcdefghijklmnop", "a1D6"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.base);
    const std::string name = IsfPluginName(c.base);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(DerivedId(name), c.id);
  }
}

TEST(PackNamesTest, ModuleFileNamesKeepLettersDigitsDashAndUnderscore) {
  struct Case {
    const char* name;
    const char* file;
  };
  const Case kCases[] = {{"Vantorel Gain", "VantorelGain"},
                         {"a-b_c d.e/f\\g", "a-b_cdefg"},
                         {"../..", ""},
                         {"\xC3\x84pfel 2", "pfel2"}};
  for (const Case& c : kCases) EXPECT_EQ(ModuleFileName(c.name), c.file) << c.name;
}

}  // namespace

// The kit refuses these at configure, the packer when it packs: the two lists must agree, or a
// project configures a plugin its build then cannot pack.
TEST(PackNamesTest, ReservedUniformsAreTheKits) {
  std::ifstream in(VANTOREL_KIT_FUNCTION);
  ASSERT_TRUE(in) << VANTOREL_KIT_FUNCTION;
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  const std::string opening = "set(_vantorel_kit_reserved";
  const size_t from = all.find(opening);
  ASSERT_NE(from, std::string::npos) << "no " << opening << " in " << VANTOREL_KIT_FUNCTION;
  const size_t to = all.find(')', from);
  std::istringstream words(all.substr(from + opening.size(), to - from - opening.size()));
  std::set<std::string> kit{std::istream_iterator<std::string>(words), {}};
  const std::vector<std::string> fed = FedUniformNames();
  const std::set<std::string> packer(fed.begin(), fed.end());
  EXPECT_EQ(kit, packer);
}
