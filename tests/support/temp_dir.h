// A test fixture with a unique temporary folder under ZEF_TEST_TMP (or the system's
// temporary folder), removed after each test, and helpers to put and get file bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zef::test {

// Makes a new folder Prefix + six random characters under ZEF_TEST_TMP (or the system's
// temporary folder) and returns its path; an empty path if it could not be made. The name
// is unique across processes, so tests running in parallel never share a scratch folder.
inline std::filesystem::path MakeUniqueTempDir(const std::string& Prefix = "zef_test_") {
  namespace fs = std::filesystem;
  const char* Env = std::getenv("ZEF_TEST_TMP");
  const fs::path Base = Env != nullptr && *Env != 0 ? fs::path(Env) : fs::temp_directory_path();
  std::error_code Ec;
  fs::create_directories(Base, Ec);
  std::string Pattern = (Base / (Prefix + "XXXXXX")).string();
  if (mkdtemp(Pattern.data()) == nullptr) return {};
  return Pattern;
}

class TempDirTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = MakeUniqueTempDir();
    ASSERT_FALSE(Dir.empty());
  }
  void TearDown() override {
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }

  std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
  void Put(const std::string& Name, const std::string& Bytes) const {
    std::ofstream(Dir / Name, std::ios::binary) << Bytes;
  }
  std::string Get(const std::string& Name) const {
    std::ifstream In(Dir / Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }

  std::filesystem::path Dir;
};

} // namespace zef::test
