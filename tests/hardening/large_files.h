// Files too large to hold in memory more than once, described as a few pieces that repeat:
// written to disk and compared with a file on disk one chunk at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace javapage::hardening {

struct Piece {
  std::string bytes;
  std::uint64_t times = 1;
};
using Pieces = std::vector<Piece>;

std::uint64_t sizeOf(const Pieces& pieces);

void writeFile(const std::filesystem::path& path, const Pieces& pieces);

// Nothing when the file holds exactly the pieces; otherwise where it first differs.
std::optional<std::string> differenceFrom(const std::filesystem::path& path, const Pieces& pieces);

}  // namespace javapage::hardening
