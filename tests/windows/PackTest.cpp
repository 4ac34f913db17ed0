// vantorel-pack.exe as a Windows user runs it: from the folder it was unpacked into, with its
// templates beside it and its check on a hidden window's WGL context. The modules it writes are
// loaded as a host loads them and drawn into a WGL context, against what their programs say.
// Usage: pack_test; the packer (pack\), its templates (pack\templates\) and the shaders
// (pack-shaders\) are beside the program.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/windows/PluginLoader.h"
#include "tests/windows/WglWindow.h"
#include "vantorel/host/Description.h"
#include "vantorel/host/Instance.h"

namespace fs = std::filesystem;

namespace {

// What this build packs for, and the folder the packer writes those modules into.
constexpr char kTarget[] = PACK_TARGET;
constexpr char kTargetFolder[] = PACK_TARGET_FOLDER;
constexpr int kTolerance = 2;

fs::path ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return fs::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

fs::path Packer() {
  return ProgramFolder() / "pack" / "vantorel-pack.exe";
}

fs::path TemplateFile() {
  return ProgramFolder() / "pack" / "templates" / (std::string(kTarget) + ".dll");
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An argument as the C runtime reads it back from a command line.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

struct RunResult {
  DWORD exitCode = 0xFFFFFFFFu;
  std::string out;
  std::string err;
  std::string failure;  // why it could not be run; empty when it ran
};

HANDLE InheritableFile(const fs::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs a program with UTF-8 arguments, its output and errors kept in files of a folder.
RunResult RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                     const fs::path& folder) {
  RunResult run;
  std::wstring commandLine = Quoted(program.wstring());
  for (const std::string& argument : arguments)
    commandLine += L" " + Quoted(fs::u8path(argument).wstring());
  const fs::path outFile = folder / "run-out.txt";
  const fs::path errFile = folder / "run-err.txt";
  HANDLE out = InheritableFile(outFile);
  HANDLE err = InheritableFile(errFile);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      0, nullptr, nullptr, &startup, &process);
  if (!started) {
    run.failure = "CreateProcess failed, error " + std::to_string(GetLastError());
  } else {
    if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, 99);
      run.failure = "it did not end within two minutes";
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  CloseHandle(err);
  // Text as a console shows it: the C runtime writes each newline as CR LF.
  for (const auto& [file, text] : {std::pair{&outFile, &run.out}, std::pair{&errFile, &run.err}}) {
    *text = ReadText(*file);
    text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
  }
  return run;
}

std::string Shown(const RunResult& run) {
  return "exit " + std::to_string(run.exitCode) + (run.failure.empty() ? "" : ", " + run.failure) +
         "\nstdout:\n" + run.out + "stderr:\n" + run.err;
}

using Rgba = std::array<int, 4>;
using Picture = std::function<Rgba(int x, int y)>;

int Level(double value) {
  return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int made = 0;
    scratch =
        fs::temp_directory_path() / ("vantorel-pack-test-" + std::to_string(GetCurrentProcessId()) +
                                     "-" + std::to_string(++made));
    fs::create_directories(scratch);
  }

  void TearDown() override {
    for (const TextureRecord& input : inputs) {
      const GLuint name = input.handle;
      glDeleteTextures(1, &name);
    }
    // A loaded module's file cannot be removed.
    instance.Reset();
    if (plugin.Loaded()) {
      plugin.Entry().Deinitialise();
      plugin.Unload();
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  }

  // One of the test's shaders, copied into a folder of the scratch folder.
  fs::path Shader(const char* name, const fs::path& folder = {}, const char* as = nullptr) {
    const fs::path into = scratch / folder;
    fs::create_directories(into);
    const fs::path copy = into / fs::u8path(as != nullptr ? as : name);
    fs::copy_file(ProgramFolder() / "pack-shaders" / name, copy,
                  fs::copy_options::overwrite_existing);
    return copy;
  }

  RunResult Pack(const std::vector<std::string>& arguments, const fs::path& packer = Packer()) {
    return RunProgram(packer, arguments, scratch);
  }

  // The module loaded as a host loads it, described, with a target of width x height on the
  // window's context and an instance that draws into it.
  void Host(const fs::path& module, int width, int height) {
    std::string error;
    ASSERT_TRUE(window.Open(&error)) << "no WGL context: " << error;
    ASSERT_TRUE(plugin.Load(module.u8string(), &error)) << error;
    vantorel::host::HostError hostError;
    ASSERT_TRUE(vantorel::host::Describe(plugin.Entry(), &description, &hostError))
        << hostError.step << ": " << hostError.reason;
    ASSERT_TRUE(window.MakeTarget(width, height, &error)) << error;
    targetWidth = width;
    targetHeight = height;
    instance = vantorel::host::Instance(plugin.Entry(), width, height);
    ASSERT_TRUE(instance.valid()) << "code 18 failed on " << window.Renderer();
  }

  // A host texture of the target's size in a power-of-two allocation, as hosts hand inputs over;
  // the allocation beside the picture is left black.
  void AddInput(const Picture& picture) {
    uint32_t side[2] = {1, 1};
    while (side[0] < static_cast<uint32_t>(targetWidth)) side[0] *= 2;
    while (side[1] < static_cast<uint32_t>(targetHeight)) side[1] *= 2;
    std::vector<uint8_t> texels(static_cast<size_t>(side[0]) * side[1] * 4, 0);
    for (int y = 0; y < targetHeight; ++y) {
      for (int x = 0; x < targetWidth; ++x) {
        const Rgba colour = picture(x, y);
        for (int c = 0; c < 4; ++c) {
          texels[(static_cast<size_t>(y) * side[0] + x) * 4 + c] = static_cast<uint8_t>(colour[c]);
        }
      }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(side[0]),
                 static_cast<GLsizei>(side[1]), 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    inputs.push_back(TextureRecord{static_cast<uint32_t>(targetWidth),
                                   static_cast<uint32_t>(targetHeight), side[0], side[1], name});
  }

  // Draws a frame and compares every pixel with the picture.
  void ExpectFrame(const Picture& wanted) {
    window.Clear(0.2f, 0.4f, 0.6f, 0.8f);
    std::vector<TextureRecord*> records;
    for (TextureRecord& input : inputs) records.push_back(&input);
    ASSERT_EQ(
        instance.ProcessFrame(window.Framebuffer(), records.empty() ? nullptr : records.data(),
                              static_cast<uint32_t>(records.size())),
        FF_SUCCESS);
    EXPECT_EQ(window.TakeError(), 0u) << "OpenGL error after the frame";
    const std::vector<uint8_t> pixels = window.ReadPixels();
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < targetHeight; ++y) {
      for (int x = 0; x < targetWidth; ++x) {
        const uint8_t* got = &pixels[(static_cast<size_t>(y) * targetWidth + x) * 4];
        const Rgba want = wanted(x, y);
        bool same = true;
        for (int c = 0; c < 4; ++c) same = same && std::abs(got[c] - want[c]) <= kTolerance;
        if (!same && wrong++ == 0) {
          first << "at (" << x << ", " << y << ") got " << int{got[0]} << " " << int{got[1]} << " "
                << int{got[2]} << " " << int{got[3]} << ", wanted " << want[0] << " " << want[1]
                << " " << want[2] << " " << want[3];
        }
      }
    }
    EXPECT_EQ(wrong, 0) << wrong << " pixels differ, first " << first.str() << ", on "
                        << window.Renderer();
  }

  fs::path scratch;
  WglWindow window;
  PluginLoader plugin;
  vantorel::host::PluginDescription description;
  vantorel::host::Instance instance;
  int targetWidth = 0;
  int targetHeight = 0;
  std::vector<TextureRecord> inputs;
};

TEST_F(PackTest, APlainProgramPackedDrawsItsFormula) {
  const fs::path out = scratch / "out";
  const RunResult run =
      Pack({Shader("level.frag").u8string(), "--id", "VtLv", "--name", "Level Test", "--param",
            "level:Level:0.5", "--target", kTarget, "-o", out.u8string()});
  ASSERT_EQ(run.exitCode, 0u) << Shown(run);
  const fs::path module = out / kTargetFolder / "LevelTest.dll";
  EXPECT_EQ(run.out.rfind(module.u8string() + "  (for ", 0), 0u) << Shown(run);

  Host(module, 48, 30);
  EXPECT_EQ(description.identity.name, "Level Test");
  EXPECT_EQ(description.identity.uniqueId, "VtLv");
  EXPECT_EQ(description.identity.pluginType, 1u) << "not a source";
  ASSERT_EQ(description.parameters.size(), 1u);
  EXPECT_EQ(description.parameters[0].name, "Level");
  EXPECT_FLOAT_EQ(description.parameters[0].defaultValue, 0.5f);

  ASSERT_EQ(instance.SetFloat(0, 0.75f), FF_SUCCESS);
  ExpectFrame([&](int x, int) {
    return Rgba{Level(0.75), Level((x + 0.5) / targetWidth), Level(0.25), 255};
  });
}

TEST_F(PackTest, AnIsfFilePackedKeepsItsPersistentBufferFromFrameToFrame) {
  const fs::path out = scratch / "out";
  const RunResult run =
      Pack({Shader("feedback.fs").u8string(), "--target", kTarget, "-o", out.u8string()});
  ASSERT_EQ(run.exitCode, 0u) << Shown(run);

  Host(out / kTargetFolder / "feedback.dll", 40, 24);
  EXPECT_EQ(description.identity.name, "feedback");
  ASSERT_EQ(description.parameters.size(), 1u);
  EXPECT_EQ(description.parameters[0].name, "Step");
  EXPECT_FLOAT_EQ(description.parameters[0].defaultValue, 0.125f);

  // The first pass adds Step to the buffer; the second shows a quarter of it.
  for (int frame = 1; frame <= 4; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ExpectFrame([&](int, int y) {
      return Rgba{Level(0.125 * frame / 4.0), Level((y + 0.5) / targetHeight), Level(0.5), 255};
    });
  }
}

// The shader kit's examples as the kit packed them into this target's template, each drawn
// against its formula.
fs::path ExampleDll(const char* name) {
  return ProgramFolder() / "examples" / (std::string(name) + ".dll");
}

Rgba FirstInput(int x, int y) {
  return Rgba{5 * x, 7 * y, 200, 255};
}

Rgba SecondInput(int x, int y) {
  return Rgba{250 - 3 * x, 40, 6 * y, 128};
}

TEST_F(PackTest, TheKitsStripesDllDrawsItsFormula) {
  Host(ExampleDll("VantorelStripes"), 40, 24);
  // Stripes 0.5 (five), Blue 0.25, Speed 0 before the first frame: time stays at 0.
  for (const auto& [index, value] : {std::pair{0u, 0.5f}, {1u, 0.25f}, {2u, 0.0f}}) {
    ASSERT_EQ(instance.SetFloat(index, value), FF_SUCCESS) << "parameter " << index;
  }
  ExpectFrame([&](int x, int y) {
    const double u = (x + 0.5) / targetWidth;
    return Rgba{Level(0.5 + 0.5 * std::sin(6.28318530718 * u * 5.0)),
                Level((y + 0.5) / targetHeight), Level(0.25), 255};
  });
}

TEST_F(PackTest, TheKitsGainDllInvertsAndScalesItsInput) {
  Host(ExampleDll("VantorelGain"), 40, 24);
  AddInput(FirstInput);
  // Gain 0.25 is a factor of 0.5; Invert on.
  ASSERT_EQ(instance.SetFloat(0, 0.25f), FF_SUCCESS);
  ASSERT_EQ(instance.SetFloat(1, 1.0f), FF_SUCCESS);
  ExpectFrame([&](int x, int y) {
    const Rgba in = FirstInput(x, y);
    return Rgba{Level((1.0 - in[0] / 255.0) * 0.5), Level((1.0 - in[1] / 255.0) * 0.5),
                Level((1.0 - in[2] / 255.0) * 0.5), in[3]};
  });
}

TEST_F(PackTest, TheKitsMixerDllBlendsItsTwoInputs) {
  Host(ExampleDll("VantorelMixer"), 40, 24);
  AddInput(FirstInput);
  AddInput(SecondInput);
  ASSERT_EQ(instance.SetFloat(0, 0.25f), FF_SUCCESS);
  ExpectFrame([&](int x, int y) {
    const Rgba a = FirstInput(x, y);
    const Rgba b = SecondInput(x, y);
    Rgba out{};
    for (int c = 0; c < 4; ++c) out[c] = Level((a[c] + (b[c] - a[c]) * 0.25) / 255.0);
    return out;
  });
}

struct BrokenCase {
  const char* shader;
  std::vector<std::string> declaration;  // what a plain program needs besides the file
  int line;                              // where the driver's message must point
};

const BrokenCase kBroken[] = {
    {"broken.frag", {"--id", "VtBr", "--name", "Broken"}, 5},
    {"broken.fs", {}, 7},
};

TEST_F(PackTest, AProgramThatDoesNotCompileIsRefusedAtItsLine) {
  for (const BrokenCase& c : kBroken) {
    SCOPED_TRACE(c.shader);
    const fs::path out = scratch / "out";
    std::vector<std::string> arguments = {Shader(c.shader).u8string()};
    arguments.insert(arguments.end(), c.declaration.begin(), c.declaration.end());
    arguments.insert(arguments.end(), {"--target", kTarget, "-o", out.u8string()});
    const RunResult run = Pack(arguments);
    const std::string shader = (scratch / c.shader).u8string();
    EXPECT_EQ(run.exitCode, 2u) << Shown(run);
    EXPECT_EQ(run.err.rfind(shader + ":" + std::to_string(c.line) + ":", 0), 0u)
        << "the first message is not at line " << c.line << "\n"
        << Shown(run);
    EXPECT_NE(run.err.find("vantorel-pack: " + shader + ": the program does not compile\n"),
              std::string::npos)
        << Shown(run);
    EXPECT_FALSE(fs::exists(out)) << "a module of a program that does not compile was written";
  }
}

// A user's folders are named in any script: the packer unpacked under one finds its templates
// there, and reads and writes files under such names.
TEST_F(PackTest, NamesOutsideTheCodePageWork) {
  const fs::path home = scratch / fs::u8path("Zoë Ωmega");
  fs::create_directories(home / "templates");
  fs::copy_file(Packer(), home / "vantorel-pack.exe");
  fs::copy_file(TemplateFile(), home / "templates" / TemplateFile().filename());
  const fs::path shader = Shader("level.frag", home.filename(), "wävé Ω.frag");
  const fs::path out = home / fs::u8path("plugins ű");

  const RunResult packed = Pack({shader.u8string(), "--id", "VtLv", "--name", "Level Test",
                                 "--target", kTarget, "-o", out.u8string()},
                                home / "vantorel-pack.exe");
  ASSERT_EQ(packed.exitCode, 0u) << Shown(packed);
  const fs::path module = out / kTargetFolder / "LevelTest.dll";
  ASSERT_TRUE(fs::exists(module)) << Shown(packed);

  const RunResult listed = Pack({"--list", module.u8string()});
  EXPECT_EQ(listed.exitCode, 0u) << Shown(listed);
  EXPECT_NE(listed.out.find("\"Level Test\" (ID VtLv)"), std::string::npos) << Shown(listed);
}

struct BareCall {
  const char* what;
  uint32_t code;
  FFResult wanted;
};

// A host that scans a folder holding the bare template must find no plugin in it and not fall.
const BareCall kBareCalls[] = {
    {"getInfo", FF_GETINFO, 0},
    {"getExtendedInfo", FF_GETEXTENDEDINFO, 0},
    {"initialise", FF_INITIALISE, FF_FAIL},
    {"getNumParameters", FF_GETNUMPARAMETERS, FF_FAIL},
    {"getParameterName", FF_GETPARAMETERNAME, 0},
    {"getPluginCaps", FF_GETPLUGINCAPS, FF_FAIL},
    {"deinitialise", FF_DEINITIALISE, FF_SUCCESS},
};

TEST_F(PackTest, TheBareTemplateRegistersNoPlugin) {
  std::string error;
  ASSERT_TRUE(window.Open(&error)) << "no WGL context: " << error;
  ASSERT_TRUE(plugin.Load(TemplateFile().u8string(), &error)) << error;
  for (const BareCall& call : kBareCalls) {
    EXPECT_EQ(plugin.Entry().Call(call.code), call.wanted) << call.what;
  }
  EXPECT_EQ(plugin.Entry().Instantiate(64, 48), FF_FAIL) << "an instance of no plugin";

  const RunResult listed = Pack({"--list", TemplateFile().u8string()});
  EXPECT_EQ(listed.exitCode, 2u) << Shown(listed);
  EXPECT_NE(listed.err.find("carries no plugin description"), std::string::npos) << Shown(listed);
}

}  // namespace
