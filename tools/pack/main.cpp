// vantorel-pack: ready plugins of one shader file, with no compiler: the description goes into
// copies of the prebuilt templates.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "PackCheck.h"
#include "PackOptions.h"
#include "PackPictures.h"
#include "PluginFromShader.h"
#include "TemplateFile.h"
#include "kit/DescribedPlugin.h"
#include "platform/ProgramFile.h"

namespace fs = std::filesystem;

namespace {

constexpr char kTool[] = "vantorel-pack";

// Prints "vantorel-pack: what" on stderr and returns the status unchanged, so callers can return
// its result directly.
int Fail(int status, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kTool, what.c_str());
  return status;
}

// The templates' folder: as given, else beside the program (a Windows zip's templates/, an
// install's ../share/vantorel/templates).
bool FindTemplates(const PackOptions& options, fs::path* folder, std::string* why) {
  // A given --templates folder is used alone. Nothing beside the program is tried if it is
  // missing.
  if (!options.templatesFolder.empty()) {
    *folder = fs::u8path(options.templatesFolder);
    if (fs::is_directory(*folder)) return true;
    *why = "--templates " + options.templatesFolder + ": no such folder";
    return false;
  }
  const fs::path program = fs::u8path(platform::ProgramFile());
  std::vector<fs::path> tried;
  // The folder beside the program is tried before the install's share folder. The error_code keeps
  // an unreadable candidate from throwing.
  for (const fs::path& candidate :
       {program.parent_path() / "templates",
        program.parent_path().parent_path() / "share" / "vantorel" / "templates"}) {
    tried.push_back(candidate);
    std::error_code error;
    if (fs::is_directory(candidate, error)) {
      *folder = candidate;
      return true;
    }
  }
  *why = "no templates in " + tried[0].u8string() + " or " + tried[1].u8string() +
         ": give --templates";
  return false;
}

const char* KindText(const EffectDeclaration& d) {
  if (d.kind == EffectKind::Source) return "a source";
  // An effect's text depends only on its maximum, so inputs 1:2 read as "an effect of two inputs".
  return d.maximumInputs >= 2 ? "an effect of two inputs" : "an effect of one input";
}

// Decodes the module's description and builds a DescribedPlugin from it, so a description that
// DescribedPlugin::Make rejects is reported as a failure, not printed.
int List(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadFileBytes(path, &bytes, &why)) return Fail(kPackFailed, "reading " + path + ": " + why);
  PluginDescription description;
  if (!ReadPacked(bytes, &description, &why)) return Fail(kPackFailed, path + ": " + why);
  const std::unique_ptr<DescribedPlugin> plugin =
      DescribedPlugin::Make(std::move(description), &why);
  if (!plugin) return Fail(kPackFailed, path + ": " + why);
  const EffectDeclaration& d = plugin->Declaration();
  const PluginDescription& carried = plugin->Description();
  std::printf("%s: \"%s\" (ID %s), version %u.%u, %s\n", path.c_str(), d.name, d.id, d.versionMajor,
              d.versionMinor, KindText(d));
  std::printf("  program: %s, %zu bytes%s\n",
              carried.program == DescribedProgram::Isf ? "ISF file" : "fragment program",
              carried.fragment.size(), carried.vertex.empty() ? "" : " and a vertex program");
  // An empty description or about text leaves its line out.
  if (*d.description != '\0') std::printf("  description: %s\n", d.description);
  if (*d.about != '\0') std::printf("  about: %s\n", d.about);
  std::printf("  frei0r name: %s\n", d.moduleName);
  for (uint32_t i = 0; i < d.ParameterCount(); ++i) {
    const ParameterDeclaration p = d.Parameter(i);
    std::printf("  parameter %u: \"%s\" %s, default %g: %s\n", i, p.name,
                p.kind == ParameterKind::Switch ? "switch" : "slider", p.defaultValue,
                p.explanation);
  }
  for (const DescribedImage& image : carried.images)
    std::printf("  picture \"%s\": %ux%u\n", image.name.c_str(), image.width, image.height);
  return kPacked;
}

// The steps run in a fixed order: describe, fill every template, check, write. A failure before
// writing leaves no new module, but a write failure keeps the modules already written for earlier
// targets.
int Pack(const PackOptions& options) {
  std::vector<uint8_t> shaderBytes;
  std::string why;
  if (!ReadFileBytes(options.shader, &shaderBytes, &why))
    return Fail(kPackFailed, "reading " + options.shader + ": " + why);
  const std::string text(shaderBytes.begin(), shaderBytes.end());
  PluginDescription description;
  if (!DescribeShader(options, text, PackPictureReader(), &description, &why)) {
    // An ISF header's "line N: what" names the file's line.
    if (why.rfind("line ", 0) == 0 && why.find(':') != std::string::npos) {
      const size_t colon = why.find(':');
      return Fail(kPackFailed,
                  options.shader + ":" + why.substr(5, colon - 5) + ":" + why.substr(colon + 1));
    }
    return Fail(kPackFailed, options.shader + ": " + why);
  }
  // Encoded once, so every target receives the same payload.
  const std::vector<uint8_t> payload = EncodeDescription(description);

  fs::path templates;
  if (!FindTemplates(options, &templates, &why)) return Fail(kPackFailed, "templates: " + why);
  // Each target's template, read and sized before anything is checked or written.
  struct Job {
    const PackTargetInfo* info;
    std::vector<uint8_t> packed;
  };
  std::vector<Job> jobs;
  std::vector<std::string> missing;
  for (const PackTargetInfo& info : PackTargets()) {
    bool wanted = options.targets.empty();
    for (PackTarget target : options.targets) wanted = wanted || target == info.target;
    if (!wanted) continue;
    const fs::path file = templates / info.template_;
    std::vector<uint8_t> bytes;
    // With no --target a missing template is only noted for the closing message. A target that was
    // named stops the run at once.
    if (!fs::exists(file)) {
      if (!options.targets.empty())
        return Fail(kPackFailed, "template " + file.u8string() + ": no such file");
      missing.push_back(info.option);
      continue;
    }
    if (!ReadFileBytes(file.u8string(), &bytes, &why))
      return Fail(kPackFailed, "reading template " + file.u8string() + ": " + why);
    Job job{&info, {}};
    if (!PackInto(bytes, payload, &job.packed, &why))
      return Fail(kPackFailed,
                  options.shader + ": too big for template " + file.u8string() + ": " + why);
    jobs.push_back(std::move(job));
  }
  // With no --target and no template present, nothing can be packed.
  if (jobs.empty()) return Fail(kPackFailed, "templates: none in " + templates.u8string());

  if (options.check) {
    // 1 is read as the program failing to compile; any other non-zero means the check itself could
    // not run, and why is reported.
    const int checked = CheckProgram(options.shader, description, &why);
    if (checked == 1) return Fail(kPackFailed, options.shader + ": the program does not compile");
    if (checked != 0) return Fail(kPackFailed, "checking " + options.shader + ": " + why);
  }

  const std::string fileName = PackFileName(options, description);
  for (const Job& job : jobs) {
    // The Frei0r target uses the lowercased module name, the others the file name. Each module
    // goes into its target's folder under the output folder, with the target's suffix.
    const bool frei0r = job.info->target == PackTarget::Frei0r;
    const fs::path path =
        fs::u8path(options.outputFolder) / job.info->folder /
        fs::u8path((frei0r ? description.moduleName : fileName) + job.info->suffix);
    if (!WriteModule(path.u8string(), job.packed, &why))
      return Fail(kPackFailed, "writing " + path.u8string() + ": " + why);
    if (!options.quiet) std::printf("%s  (for %s)\n", path.u8string().c_str(), job.info->where);
  }
  // Missing templates are reported after the written modules, and not at all with --quiet.
  if (!options.quiet && !missing.empty()) {
    std::string list;
    for (const std::string& target : missing) list += (list.empty() ? "" : ", ") + target;
    std::fprintf(stderr, "%s: no template for %s in %s: those modules are not made\n", kTool,
                 list.c_str(), templates.u8string().c_str());
  }
  return kPacked;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Every name as UTF-8, whatever code page Windows would hand argv in.
    std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
    // ParsePackOptions takes argv's shape, so pointers into the UTF-8 copies are rebuilt with a
    // closing null. arguments must stay alive while they are used.
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    PackOptions options;
    bool exitNow = false;
    std::string why;
    if (!ParsePackOptions(static_cast<int>(arguments.size()), pointers.data(), &options, &exitNow,
                          &why))
      return Fail(kUsageError, "reading options: " + why);
    // --help or --version was answered, so the run succeeds with nothing packed.
    if (exitNow) return kPacked;
    // --list reads back a packed module instead of packing a shader.
    return options.list.empty() ? Pack(options) : List(options.list);
  } catch (const std::exception& error) {
    // Any escaping std::exception, such as a filesystem error thrown by fs::is_directory on a
    // given --templates path, ends with the pack-failure status.
    return Fail(kPackFailed, error.what());
  }
}
