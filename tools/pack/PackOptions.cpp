/*
 * Parses vantorel-pack's command line into PackOptions in one pass over argv. "--option=value" is
 * split first. Help, switches, targets and parameters are handled one by one; plain text options
 * go through a table of member pointers, and the first bare argument becomes the shader. Help and
 * a lone --version print their text, set *exitNow and return at once. Otherwise, after the loop,
 * exactly one of a shader or --list must be given. Every refusal returns false with the reason in
 * *why.
 */
#include "PackOptions.h"

#include <cstdio>
#include <cstring>

#include "VantorelVersion.h"

namespace {

// The option texts here name the same options that ParsePackOptions and TextField match, and the
// same target names as PackTargets.
constexpr char kHelp[] =
    "vantorel-pack: makes ready plugins of one shader file for every host, with no compiler\n"
    "Usage: vantorel-pack [options] SHADER\n"
    "       vantorel-pack --list MODULE\n"
    "\n"
    "Makes ready plugins of one shader file with no compiler: the program and its declaration\n"
    "are written into copies of Vantorel's prebuilt templates, one module for each target.\n"
    "SHADER is an ISF file (.fs: its JSON header declares the plugin) or a fragment program\n"
    "(.frag: a mainImage program or one in Vantorel's conventions) declared by the options.\n"
    "\n"
    "Declaring a plain program (the shader kit's declarations):\n"
    "  --id ID              4 characters hosts tell plugins apart by (required)\n"
    "  --name NAME          what hosts show, 1 to 16 characters (required)\n"
    "  --type source|effect  a source draws, an effect takes inputs (default source)\n"
    "  --inputs N|MIN:MAX   inputs an effect takes, at most 2 (default 1)\n"
    "  --param UNIFORM:LABEL:DEFAULT[:LO:HI]\n"
    "                       a slider: host value v (DEFAULT, 0..1) sends LO + v * (HI - LO)\n"
    "                       to `uniform float UNIFORM` (LO:HI default 0:1); repeatable\n"
    "  --switch UNIFORM:LABEL:DEFAULT\n"
    "                       an on/off parameter sending 0 or 1 to a bool or int; repeatable\n"
    "  --time-speed LABEL:DEFAULT\n"
    "                       a last slider that runs time at 2 x its value seconds per second\n"
    "  --description TEXT, --about TEXT\n"
    "                       texts hosts show\n"
    "  --version MAJOR.MINOR  the plugin's version (default 1.0); --version as the only\n"
    "                       argument prints this program's\n"
    "An ISF file takes --id, --name (defaults from its file name) and --version only.\n"
    "\n"
    "Output:\n"
    "  --target T           linux, win64, win32, frei0r or all (default all: every template\n"
    "                       there is); repeatable, or a comma-separated list\n"
    "  -o, --output DIR     writes DIR/linux/Name.so, DIR/windows-x64/Name.dll,\n"
    "                       DIR/windows-x86/Name.dll, DIR/frei0r-1/name.so (default .)\n"
    "  --file-name NAME     the modules' file name (default: the plugin name's letters and\n"
    "                       digits)\n"
    "  --templates DIR      the templates' folder (default: beside this program, templates/\n"
    "                       or ../share/vantorel/templates)\n"
    "  --no-check           do not compile the program first (the check needs OpenGL)\n"
    "  -q, --quiet          print errors only\n"
    "  --list MODULE        print the description a packed module carries\n"
    "  -h, --help           this text\n"
    "\n"
    "Examples:\n"
    "  vantorel-pack glow.fs\n"
    "  vantorel-pack glow.frag --id GLow --name Glow --param size:Size:0.5:0:4 -o plugins\n"
    "  vantorel-pack gain.frag --id VKgn --name \"Vantorel Gain\" --type effect \\\n"
    "      --param gain:Gain:0.5:0:2 --switch invert:Invert:0 --target win64,win32\n"
    "  vantorel-pack --list plugins/linux/Glow.so\n"
    "\n"
    "Exit status: 0 packed, 1 a usage error, 2 the shader, its check, a template or an output\n"
    "failed (finished modules stay).\n";

// Splits a comma list such as "linux,win64" and adds each target in turn; "all" empties the list,
// so "win64,all" leaves it empty, and an empty name such as one from "linux," is refused.
bool AddTargets(const std::string& list, PackOptions* options, std::string* why) {
  size_t from = 0;
  for (;;) {
    const size_t comma = list.find(',', from);
    // For the last name, comma is npos, so the length is huge and substr takes the rest of the
    // list.
    const std::string name = list.substr(from, comma - from);
    bool known = false;
    if (name == "all") {
      options->targets.clear();
      known = true;
    }
    // Names are matched against each row's option column, such as "win64" or "frei0r".
    for (const PackTargetInfo& info : PackTargets()) {
      if (name == info.option) {
        options->targets.push_back(info.target);
        known = true;
      }
    }
    if (!known) {
      *why = "--target '" + name + "' is none of linux, win64, win32, frei0r, all";
      return false;
    }
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

// The options that take one text as it stands.
std::string PackOptions::*TextField(const std::string& arg) {
  // A member pointer lets one table and one loop fill any of the string fields.
  struct Row {
    const char* name;
    std::string PackOptions::*field;
  };
  static const Row kRows[] = {
      {"--id", &PackOptions::id},
      {"--name", &PackOptions::name},
      {"--type", &PackOptions::type},
      {"--inputs", &PackOptions::inputs},
      {"--description", &PackOptions::description},
      {"--about", &PackOptions::about},
      {"--time-speed", &PackOptions::timeSpeed},
      {"-o", &PackOptions::outputFolder},
      {"--output", &PackOptions::outputFolder},
      {"--file-name", &PackOptions::fileName},
      {"--templates", &PackOptions::templatesFolder},
      {"--list", &PackOptions::list},
  };
  // The match is exact; "--id=X" has already been split into "--id" before this is called.
  for (const Row& row : kRows) {
    if (arg == row.name) return row.field;
  }
  return nullptr;
}

}  // namespace

const std::vector<PackTargetInfo>& PackTargets() {
  // Built once on first use; the columns run target, option name, output folder, file extension, a
  // second name and the text about hosts, in the order the help lists them.
  static const std::vector<PackTargetInfo> targets = {
      {PackTarget::Linux, "linux", "linux", ".so", "linux.so",
       "FreeFrame GL hosts on Linux: ~/.local/lib/freeframe or /usr/lib/freeframe"},
      {PackTarget::Win64, "win64", "windows-x64", ".dll", "win64.dll",
       "64-bit FreeFrame GL hosts on Windows: their plugin folder"},
      {PackTarget::Win32, "win32", "windows-x86", ".dll", "win32.dll",
       "32-bit FreeFrame GL hosts on Windows: their plugin folder"},
      {PackTarget::Frei0r, "frei0r", "frei0r-1", ".so", "frei0r.so",
       "ffmpeg, GStreamer, MLT: ~/.frei0r-1/lib or /usr/lib/frei0r-1"},
  };
  return targets;
}

bool ParsePackOptions(int argc, char** argv, PackOptions* options, bool* exitNow,
                      std::string* why) {
  *exitNow = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    // --option=value as well as --option value.
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      value = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
      hasValue = true;
    }
    // With no inline value, this takes the next argument and moves i past it, even when it starts
    // with '-': "--name -x" gives the name "-x".
    const auto take = [&](std::string* into) {
      if (!hasValue) {
        if (i + 1 >= argc) {
          *why = arg + " needs a value";
          return false;
        }
        value = argv[++i];
      }
      *into = value;
      return true;
    };
    std::string text;
    if (arg == "-h" || arg == "--help") {
      std::fputs(kHelp, stdout);
      *exitNow = true;
      return true;
    } else if (arg == "--version") {
      // Alone it asks for this program's version; with anything else, it declares the plugin's.
      if (hasValue || argc > 2) {
        if (!take(&options->version)) return false;
      } else {
        std::printf("vantorel-pack %s\n", VANTOREL_VERSION);
        *exitNow = true;
        return true;
      }
    } else if (arg == "--param" || arg == "--switch") {
      if (!take(&text)) return false;
      // The flag is true for --switch; the text is kept as given and not split here.
      options->parameters.push_back({arg == "--switch", text});
    } else if (arg == "--target") {
      // A missing value is reported by take and an unknown target name by AddTargets; both fill
      // *why.
      if (!take(&text) || !AddTargets(text, options, why)) return false;
    } else if (std::string PackOptions::*field = TextField(arg)) {
      if (!take(&(options->*field))) return false;
    } else if (arg == "--no-check") {
      options->check = false;
    } else if (arg == "-q" || arg == "--quiet") {
      options->quiet = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      *why = "unknown option '" + arg + "' (see --help)";
      return false;
    } else if (options->shader.empty()) {
      options->shader = arg;
    } else {
      *why = "one shader at a time: '" + options->shader + "' and '" + arg + "' given";
      return false;
    }
  }
  // Reached only when neither help nor a lone --version returned early above.
  if (options->list.empty() && options->shader.empty()) {
    *why = "no shader given (see --help)";
    return false;
  }
  if (!options->list.empty() && !options->shader.empty()) {
    *why = "--list reads a module; it packs nothing";
    return false;
  }
  return true;
}
