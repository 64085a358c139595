#include "http/stream_writers.hpp"

#include "http/errors.hpp"

namespace kestrix::http {

namespace {

// Requests that may wait for a writer, per writer: past that the wait would outlast
// `longest_wait` anyway for all but the luckiest.
constexpr std::size_t QUEUED_PER_WRITER = 4;

}  // namespace

StreamWriters::StreamWriters(int threads, std::chrono::milliseconds longest_wait, std::size_t buffer_bytes)
    : longest_wait_(longest_wait),
      queue_limit_(QUEUED_PER_WRITER * static_cast<std::size_t>(threads)),
      budget_(buffer_bytes) {
  threads_.reserve(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  reaper_ = std::thread([this] { reap(); });
}

StreamWriters::~StreamWriters() { stop(); }

bool StreamWriters::start(std::shared_ptr<BodyChannel> channel, BodyWriter writer, ContentCoding coding) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= queue_limit_ || budget_.full()) return false;
    queue_.push_back(Job{std::move(channel), std::move(writer), coding, std::chrono::steady_clock::now()});
  }
  queued_.notify_one();
  return true;
}

void StreamWriters::stop() {
  std::deque<Job> left;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
    left.swap(queue_);
  }
  queued_.notify_all();
  stopped_.notify_all();
  for (auto& job : left) job.channel->fail(503, error_body(TOO_BUSY));
  for (auto& t : threads_) t.join();
  threads_.clear();
  if (reaper_.joinable()) reaper_.join();
}

void StreamWriters::reap() {
  // A request is told to come back within a tenth of a second of its wait's end.
  constexpr auto EVERY = std::chrono::milliseconds(100);
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    stopped_.wait_for(lock, EVERY);
    std::vector<Job> expired;
    const auto now = std::chrono::steady_clock::now();
    // The queue is in arrival order: the expired ones are at its front.
    while (!queue_.empty() && now - queue_.front().queued > longest_wait_) {
      expired.push_back(std::move(queue_.front()));
      queue_.pop_front();
    }
    if (expired.empty()) continue;
    lock.unlock();
    for (auto& job : expired) job.channel->fail(503, error_body(TOO_BUSY));
    expired.clear();
    lock.lock();
  }
}

bool StreamWriters::busy() {
  std::lock_guard lock(mutex_);
  return running_ > 0 || !queue_.empty();
}

void StreamWriters::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    // Its desk has been told nothing yet; one that waited this long is better told to come back.
    if (std::chrono::steady_clock::now() - job.queued > longest_wait_)
      job.channel->fail(503, error_body(TOO_BUSY));
    else
      run(job);
    std::lock_guard lock(mutex_);
    --running_;
  }
}

void StreamWriters::run(Job& job) {
  bool complete = false;
  try {
    CompressingSink sink(*job.channel, job.coding);
    job.writer(sink);
    complete = sink.finish();
  } catch (...) {
    auto failure = answer_to_failure(std::current_exception());
    job.channel->fail(failure.status, std::move(failure.body));
    return;
  }
  job.channel->end(complete);
}

}  // namespace kestrix::http
