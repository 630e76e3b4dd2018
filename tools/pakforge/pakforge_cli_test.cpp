// Runs the pakforge program itself: command line, exit status and output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Natively the built program's full path; under wine the test runs in the
// program's build folder, where cmd finds it by name.
#ifdef _WIN32
constexpr const char* kPakforge = "pakforge.exe";
#else
constexpr const char* kPakforge = PAKFORGE_PATH;
#endif

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

int ExitCode(int status) {
#ifdef _WIN32
  return status;
#else
  return (status >> 8) & 0xFF;  // WEXITSTATUS
#endif
}

struct CliCase {
  const char* name;
  std::string arguments;  // {dir} stands for the test's own folder
  int exitCode;
  std::string output;  // a part of what the run prints
};
void PrintTo(const CliCase& c, std::ostream* out) { *out << c.name; }

class PakforgeCliTest : public testing::TestWithParam<CliCase> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pakforge_cli_" + std::string(GetParam().name));
    fs::remove_all(dir_);
    WriteText(dir_ / "tree/Textures/Sky.tga", std::string(4000, 'a') + "sky");
    WriteText(dir_ / "tree/readme.txt", "read me");
    WriteText(dir_ / "names.txt", "textures\\SKY.TGA\r\n");
    ASSERT_EQ(Run("build {dir}/tree {dir}/sample.pak --compress"), 0) << output_;
    // A copy whose last byte (in sky.tga's stream) is changed.
    std::string damaged = ReadText(dir_ / "sample.pak");
    damaged.back() ^= 0x20;
    WriteText(dir_ / "damaged.pak", damaged);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Quoted(const fs::path& path) { return '"' + path.string() + '"'; }

  int Run(std::string arguments) {
    for (size_t at; (at = arguments.find("{dir}")) != std::string::npos;)
      arguments.replace(at, 5, Quoted(dir_));
    const fs::path log = dir_ / "output.txt";
    const std::string command = std::string(kPakforge) + " " + arguments + " > " + Quoted(log) + " 2>&1";
    // The shell redirects both streams into one log; the command is the test's own text.
    const int code = ExitCode(std::system(command.c_str()));  // NOLINT(cert-env33-c)
    output_ = ReadText(log);
    return code;
  }

  fs::path dir_;
  std::string output_;
};

TEST_P(PakforgeCliTest, ExitStatusAndOutput) {
  EXPECT_EQ(Run(GetParam().arguments), GetParam().exitCode);
  EXPECT_NE(output_.find(GetParam().output), std::string::npos) << output_;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PakforgeCliTest,
    testing::Values(
        CliCase{"BuildReportsTheEntries", "build {dir}/tree {dir}/again.pak", 0, "4 entries"},
        CliCase{"VerifySoundPack", "verify {dir}/sample.pak", 0,
                "ok: 4 entries (2 directories, 1 stored file, 1 compressed file), 4010 bytes unpacked"},
        CliCase{"VerifyDamagedPack", "verify {dir}/damaged.pak", 1, "entry 00000003: dataSum is"},
        CliCase{"VerifyMissingPack", "verify {dir}/missing.pak", 1, "missing.pak: No such file"},
        CliCase{"ListWithTree", "list {dir}/sample.pak {dir}/tree", 0, "Textures/Sky.tga"},
        CliCase{"ListWithNameList", "list {dir}/sample.pak {dir}/names.txt", 0, "textures/SKY.TGA"},
        CliCase{"BuildFromMissingTree", "build {dir}/none {dir}/none.pak", 1, "none: No such file"},
        CliCase{"NoCommand", "", 2, "pakforge: no command given"},
        CliCase{"MissingOperand", "build {dir}/tree", 2, "Usage:"},
        CliCase{"UnknownOption", "verify {dir}/sample.pak --fast", 2, "Usage:"},
        CliCase{"CompressOnlyForBuild", "verify {dir}/sample.pak --compress", 2, "Usage:"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
