// Writes a file on a second thread, so that the program makes the next bytes while the last
// ones are still being written. On a page with one write per line, the time spent in those
// writes is most of a large page's time, and the conversion can use it.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/raw_bytes.h"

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
  // no ends. Waits while the queue is full. When there is no memory for the empty batch, it
  // throws std::bad_alloc before it takes anything.
  void queue(RawBytes& bytes, std::vector<std::size_t>& ends);
  // The same for the last writes, with nothing given back; it never allocates.
  void queueLast(RawBytes& bytes, std::vector<std::size_t>& ends);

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

  void add(RawBytes& bytes, std::vector<std::size_t>& ends);
  void writeBatches();
  void write(const Batch& batch);

  const int fd_;
  const std::size_t batchSize_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Queued, not yet taken by the thread: waitingCount_ batches from waiting_[firstWaiting_] on,
  // in a ring, so that queueing never allocates.
  std::array<Batch, kMostWaiting> waiting_;
  std::size_t firstWaiting_ = 0;
  std::size_t waitingCount_ = 0;
  std::vector<Batch> spare_;  // written, to be filled again; never grows past its first room
  bool writing_ = false;      // the thread is making a batch's writes
  bool ending_ = false;
  std::atomic<bool> failed_{false};
  std::thread thread_;  // started last in the constructor, once everything above is made
};

}  // namespace javapage
