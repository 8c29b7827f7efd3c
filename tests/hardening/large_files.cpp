#include "large_files.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace javapage::hardening {

namespace {

constexpr std::size_t kChunk = 1 << 20;

// Hands out the bytes of the pieces in order, as many as asked for at a time.
class PieceReader {
 public:
  explicit PieceReader(const Pieces& pieces) : pieces_(pieces) {}

  // Fills up to size bytes; returns how many, 0 at the end.
  std::size_t read(char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size && piece_ < pieces_.size()) {
      const Piece& piece = pieces_[piece_];
      if (repeat_ == piece.times || piece.bytes.empty()) {
        ++piece_;
        repeat_ = 0;
        offset_ = 0;
        continue;
      }
      std::size_t count = std::min(size - done, piece.bytes.size() - offset_);
      std::memcpy(data + done, piece.bytes.data() + offset_, count);
      done += count;
      offset_ += count;
      if (offset_ == piece.bytes.size()) {
        offset_ = 0;
        ++repeat_;
      }
    }
    return done;
  }

 private:
  const Pieces& pieces_;
  std::size_t piece_ = 0;
  std::uint64_t repeat_ = 0;
  std::size_t offset_ = 0;
};

}  // namespace

std::uint64_t sizeOf(const Pieces& pieces) {
  std::uint64_t size = 0;
  for (const Piece& piece : pieces) size += piece.bytes.size() * piece.times;
  return size;
}

void writeFile(const std::filesystem::path& path, const Pieces& pieces) {
  std::ofstream file(path, std::ios::binary);
  PieceReader reader(pieces);
  std::string chunk(kChunk, '\0');
  for (std::size_t n; (n = reader.read(chunk.data(), chunk.size())) > 0;) {
    file.write(chunk.data(), static_cast<std::streamsize>(n));
  }
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::optional<std::string> differenceFrom(const std::filesystem::path& path, const Pieces& pieces) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot read " + path.string();
  PieceReader reader(pieces);
  std::string expected(kChunk, '\0');
  std::string actual(kChunk, '\0');
  std::uint64_t offset = 0;
  for (;;) {
    std::size_t want = reader.read(expected.data(), expected.size());
    file.read(actual.data(), static_cast<std::streamsize>(actual.size()));
    auto got = static_cast<std::size_t>(file.gcount());
    std::size_t same = 0;
    while (same < std::min(want, got) && expected[same] == actual[same]) ++same;
    if (same < std::min(want, got)) {
      std::size_t from = same < 40 ? 0 : same - 40;
      return "first difference at byte " + std::to_string(offset + same) + ": expected \"" +
             expected.substr(from, std::min<std::size_t>(same - from + 40, want - from)) +
             "\", found \"" +
             actual.substr(from, std::min<std::size_t>(same - from + 40, got - from)) + "\"";
    }
    if (want != got) {
      return "size differs: expected " + std::to_string(sizeOf(pieces)) + " bytes, found " +
             (want < got ? "more" : std::to_string(offset + got));
    }
    if (want == 0) return std::nullopt;
    offset += want;
  }
}

}  // namespace javapage::hardening
