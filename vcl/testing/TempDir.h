// A fresh temporary folder for a test, removed with everything in it when the object goes.
//
//   vcl::testing::TempDir dir("ombrix-db");
//   auto db = SQLiteDatabase::Open(dir.File("parts.sqlite"));
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vcl::testing {

class TempDir {
 public:
  // A folder named PREFIX-XXXXXX in the system's temporary folder; raises when none can
  // be made.
  explicit TempDir(const std::string& prefix = "ombrix") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("TempDir: cannot create " + pattern);
    FPath = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  // The path of a file in the folder.
  std::string File(const std::string& name) const { return (FPath / name).string(); }

 private:
  std::filesystem::path FPath;
};

}  // namespace vcl::testing
