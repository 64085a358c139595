#pragma once
// The real router over a real SQLite file with a few demo returns, built once per fuzzing
// process: the fuzzers reach the same handlers, workflow and store as a client does.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "api/common.hpp"
#include "domain/clock.hpp"
#include "http/cors.hpp"
#include "http/router.hpp"
#include "seed/demo_seed.hpp"
#include "store/store.hpp"

namespace kestrix::fuzz {

class ServiceFixture {
 public:
  static ServiceFixture& get() {
    static ServiceFixture fixture;
    return fixture;
  }

  const http::Router& router() const { return router_; }
  const http::CorsPolicy& cors() const { return cors_; }

 private:
  ServiceFixture() : dir_(make_dir()), store_(open_store("sqlite:" + (dir_ / "fuzz.db").string(), SyncMode::Normal)),
                     workflow_(*store_, Policy{}), cors_({"kestrix://localhost", "https://desk.example:8443"}) {
    seed_demo(*store_, 12, now_millis());
    api::add_all_routes(router_, workflow_, api::ServiceInfo{"1.0.0", std::string(store_->kind())});
    // The database is scratch: it goes when the process ends normally.
    static const std::filesystem::path* dir = &dir_;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*dir, ignored);
    });
  }

  static std::filesystem::path make_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrix-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("kestrix fuzz: mkdtemp");
      std::abort();
    }
    return pattern;
  }

  std::filesystem::path dir_;
  std::unique_ptr<Store> store_;
  Workflow workflow_;
  http::Router router_;
  http::CorsPolicy cors_;
};

// Writes a streamed answer out in full, the way the session's writer thread would.
class StringSink : public http::BodySink {
 public:
  bool write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

// What holds for every answer, whatever was asked: a status the service uses, never a fault
// of its own (500), and a JSON body.
inline void check_answer(http::Response& answer, std::string_view what) {
  if (answer.stream) {
    StringSink sink;
    answer.stream(sink);
    answer.body = std::move(sink.text);
  }
  if (answer.status < 200 || answer.status > 599 || answer.status == 500) {
    std::fprintf(stderr, "%.*s answered %d: %s\n", static_cast<int>(what.size()), what.data(), answer.status,
                 answer.body.c_str());
    std::abort();
  }
  if (answer.body.empty()) return;
  rapidjson::Document doc;
  doc.Parse(answer.body.data(), answer.body.size());
  if (doc.HasParseError()) {
    std::fprintf(stderr, "%.*s answered %d with a body that is not JSON (%s): %s\n", static_cast<int>(what.size()),
                 what.data(), answer.status, rapidjson::GetParseError_En(doc.GetParseError()), answer.body.c_str());
    std::abort();
  }
}

}  // namespace kestrix::fuzz
