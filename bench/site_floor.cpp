// The floor of writing a site: every page of a finished site held in memory, then written anew,
// each to a file of its own, on a number of threads, as javapage-site writes its pages: the
// pages of one folder by one thread, the largest folders first, a folder of more than a share
// of the pages cut into parts. Only the writing is timed: nothing a site could do writes its
// files faster. With --in-order each thread takes the next page instead, in the order the
// folder's walk gives them, as the floor was first measured.
//
//   site_floor SITE OUT THREADS [--in-order]   prints the seconds the writing took
//
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "site/site_run.h"
#include "support/temporary_directory.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const bool inOrder = argc == 5 && std::string(argv[4]) == "--in-order";
  if (argc != 4 && !inOrder) {
    (void)std::fprintf(stderr, "usage: site_floor SITE OUT THREADS [--in-order]\n");
    return 2;
  }
  const fs::path site = argv[1];
  const fs::path out = argv[2];
  const int threads = std::atoi(argv[3]);
  struct Page {
    std::string path;
    std::string bytes;
  };
  std::vector<Page> pages;
  std::vector<fs::path> folders;
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    const fs::path relative = fs::relative(entry.path(), site);
    if (entry.is_directory()) {
      folders.push_back(out / relative);
    } else if (entry.is_regular_file()) {
      pages.push_back(
          {(out / relative).string(), javapage::testing_support::readFile(entry.path())});
    }
  }
  std::vector<std::vector<std::size_t>> units;
  if (inOrder) {
    for (std::size_t i = 0; i < pages.size(); ++i) units.push_back({i});
  } else {
    std::vector<std::string> folderOf;
    for (const Page& page : pages) folderOf.push_back(fs::path(page.path).parent_path().string());
    units = javapage::site::unitsOfWork(folderOf, static_cast<unsigned>(std::max(threads, 1)));
  }
  const auto start = std::chrono::steady_clock::now();
  fs::create_directories(out);
  for (const fs::path& folder : folders) fs::create_directories(folder);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t unit = next++; unit < units.size(); unit = next++) {
      for (const std::size_t i : units[unit]) {
        const int fd =
            ::open(pages[i].path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, pages[i].bytes.data(), pages[i].bytes.size()) < 0) std::abort();
        ::close(fd);
      }
    }
  };
  std::vector<std::thread> workers;
  for (int t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.6f\n", took.count());
  return 0;
}
