#include "platform/write_behind.h"

#include <utility>

#include "platform/os.h"

namespace javapage {

// The spare batches have their room before the thread starts: the thread only ever gives
// batches back, and so never has to allocate.
WriteBehind::WriteBehind(int fd, std::size_t batchSize) : fd_(fd), batchSize_(batchSize) {
  spare_.reserve(kMostBatches);
  thread_ = std::thread([this] { writeBatches(); });
}

WriteBehind::~WriteBehind() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void WriteBehind::queue(RawBytes& bytes, std::vector<std::size_t>& ends) {
  Batch empty;
  {
    // Waiting for room first keeps the batches to kMostBatches: one is made only while at most
    // one waits and one is being written.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waitingCount_ < kMostWaiting; });
    if (!spare_.empty()) {
      empty = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (empty.bytes.size() == 0) empty.bytes = RawBytes(batchSize_);
  add(bytes, ends);  // only this caller adds, so the room is still there
  bytes = std::move(empty.bytes);
  ends = std::move(empty.ends);
  ends.clear();
}

void WriteBehind::queueLast(RawBytes& bytes, std::vector<std::size_t>& ends) { add(bytes, ends); }

void WriteBehind::add(RawBytes& bytes, std::vector<std::size_t>& ends) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waitingCount_ < kMostWaiting; });
    Batch& queued = waiting_[(firstWaiting_ + waitingCount_) % kMostWaiting];
    queued.bytes = std::move(bytes);
    queued.ends = std::move(ends);
    ++waitingCount_;
  }
  changed_.notify_all();
}

void WriteBehind::waitUntilWritten() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waitingCount_ == 0 && !writing_; });
}

void WriteBehind::writeBatches() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return waitingCount_ > 0 || ending_; });
    if (waitingCount_ == 0) return;  // ending, and everything is written
    Batch batch = std::move(waiting_[firstWaiting_]);
    firstWaiting_ = (firstWaiting_ + 1) % kMostWaiting;
    --waitingCount_;
    writing_ = true;
    lock.unlock();
    changed_.notify_all();  // room in the queue
    write(batch);
    lock.lock();
    writing_ = false;
    spare_.push_back(std::move(batch));
    changed_.notify_all();
  }
}

void WriteBehind::write(const Batch& batch) {
  std::size_t begin = 0;
  for (std::size_t end : batch.ends) {
    if (failed()) return;
    if (!os::writeAll(fd_, batch.bytes.data() + begin, end - begin)) {
      failed_.store(true, std::memory_order_relaxed);
    }
    begin = end;
  }
}

}  // namespace javapage
