#pragma once
// The threads that write streamed answers (the long lists), each read from the database at the
// database's pace into its BodyChannel, where it waits for its client. A bounded set: however
// many such requests come at once, only this many hold a database reader, so the rest of the
// service keeps its connections. The others wait their turn in a short queue and are answered
// 503 when it does not come soon, as is every new one while the bodies already waiting fill the
// instance's budget.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "http/body_channel.hpp"
#include "http/compression.hpp"
#include "http/message.hpp"
#include "http/stream_budget.hpp"

namespace kestrix::http {

class StreamWriters {
 public:
  // `threads` writers; a request waits at most `longest_wait` for one. Bodies waiting for their
  // clients hold at most `buffer_bytes` together.
  StreamWriters(int threads, std::chrono::milliseconds longest_wait,
                std::size_t buffer_bytes = DEFAULT_STREAM_BUFFER_MIB << 20);
  StreamWriters(const StreamWriters&) = delete;
  StreamWriters& operator=(const StreamWriters&) = delete;
  ~StreamWriters();

  // Queues `writer` to fill `channel`, compressed in `coding`, and ends the channel when it
  // returns. False when the queue is full: the answer is then refused at once.
  bool start(std::shared_ptr<BodyChannel> channel, BodyWriter writer, ContentCoding coding);
  // Answers the queued requests 503 and waits for the running writers; they give up at their
  // next piece once the server's `abandon` is set.
  void stop();
  // Whether a writer is queued or running.
  bool busy();
  // What the channels of these writers count their waiting bytes in.
  StreamBudget& budget() { return budget_; }

 private:
  struct Job {
    std::shared_ptr<BodyChannel> channel;
    BodyWriter writer;
    ContentCoding coding;
    std::chrono::steady_clock::time_point queued;
  };
  void work();
  // Answers 503 to the queued requests whose wait has passed, while every writer stays busy.
  void reap();
  static void run(Job& job);

  const std::chrono::milliseconds longest_wait_;
  const std::size_t queue_limit_;
  StreamBudget budget_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Job> queue_;
  int running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::condition_variable stopped_;
  std::thread reaper_;
};

}  // namespace kestrix::http
