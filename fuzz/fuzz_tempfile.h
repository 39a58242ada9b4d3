// A temporary file for the fuzz targets whose readers take a file name: named after the
// process and a tag in the system's temporary folder, and removed when the object goes, so
// that long runs leave nothing behind.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

class TFuzzFile {
public:
  explicit TFuzzFile(const std::string& Tag)
      : FName((std::filesystem::temp_directory_path() /
               ("zef_fuzz_" + std::to_string(getpid()) + "_" + Tag))
                  .string()) {}
  TFuzzFile(const std::string& Tag, const uint8_t* Data, std::size_t Size) : TFuzzFile(Tag) {
    FWritten = Write(Data, Size);
  }
  ~TFuzzFile() { std::remove(FName.c_str()); }
  TFuzzFile(const TFuzzFile&) = delete;
  TFuzzFile& operator=(const TFuzzFile&) = delete;

  const std::string& Name() const { return FName; }
  // True when the constructor with data wrote all of it.
  bool Written() const { return FWritten; }

  bool Write(const uint8_t* Data, std::size_t Size) const {
    FILE* F = std::fopen(FName.c_str(), "wb");
    if (F == nullptr) return false;
    const bool Ok = std::fwrite(Data, 1, Size, F) == Size;
    return std::fclose(F) == 0 && Ok;
  }

  // The file's bytes; empty when it cannot be read.
  std::string Read() const {
    std::string Out;
    if (FILE* F = std::fopen(FName.c_str(), "rb")) {
      char Buf[4096];
      for (std::size_t N; (N = std::fread(Buf, 1, sizeof Buf, F)) > 0;) Out.append(Buf, N);
      std::fclose(F);
    }
    return Out;
  }

private:
  std::string FName;
  bool FWritten = false;
};
