// Files that a test makes, in a directory of its own under the system's temporary directory.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace javapage::testing_support {

// Made fresh and private (mode 0700), and removed with all it holds when the object goes.
class TemporaryDirectory {
 public:
  // Named prefix and six random characters. Throws std::runtime_error when it cannot be made.
  explicit TemporaryDirectory(const std::string& prefix = "javapage-test");
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  void write(const std::filesystem::path& name, std::string_view bytes) const;
  std::string read(const std::filesystem::path& name) const;

 private:
  std::filesystem::path path_;
};

// Makes or replaces the file with exactly bytes; throws std::runtime_error when it cannot.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

}  // namespace javapage::testing_support
