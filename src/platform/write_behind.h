// Writes a file on a second thread, so that the program makes the next bytes while the last
// ones are still being written. On a page with one write per line, the time spent in those
// writes is most of a large page's time, and the conversion can use it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/text_buffer.h"

namespace javapage {

// The bytes come in batches, each with the places where its writes end. The thread makes the
// writes in order, one call each, exactly as they would have been made at once. After a failed
// write it makes no more.
class WriteBehind {
 public:
  // Starts the thread, which writes to fd (not owned); batches hold batchSize bytes. Throws
  // std::system_error when no thread can be started.
  WriteBehind(int fd, std::size_t batchSize);
  // Makes every write still queued, then ends the thread.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Queues the writes of bytes, the i-th of them ending at ends[i] (counted from the start of
  // bytes, increasing), and gives back an empty batch in their place: bytes of batchSize and
  // no ends. Waits while two batches are already waiting.
  void queue(RawBytes& bytes, std::vector<std::size_t>& ends);

  // Waits until every write queued so far has been made or dropped after a failure.
  void waitUntilWritten();

  // True once a write has failed.
  bool failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  static constexpr std::size_t kMostWaiting = 2;
  // The caller's batch, those waiting and the one being written.
  static constexpr std::size_t kMostBatches = kMostWaiting + 2;

  struct Batch {
    RawBytes bytes;
    std::vector<std::size_t> ends;
  };

  void writeBatches();
  void write(const Batch& batch);

  const int fd_;
  const std::size_t batchSize_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> waiting_;  // queued, not yet taken by the thread
  std::vector<Batch> spare_;   // written, to be filled again; never grows past its first room
  bool writing_ = false;       // the thread is making a batch's writes
  bool ending_ = false;
  std::atomic<bool> failed_{false};
  std::thread thread_;  // last, so that it starts once everything above is made
};

}  // namespace javapage
