// kestrix-option-docs --write|--check SOURCE_DIR: writes the option table into the man page and
// the README, or checks that they hold it, and that packaging/service.conf names every setting.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "option_docs.hpp"
#include "service_conf_check.hpp"

namespace {

// One generated block in a file under SOURCE_DIR. The text between the begin and end markers is
// replaced by, or compared with, text. Each marker includes its own newline, so the block starts
// on the line after the begin marker.
struct Section {
  const char* file;
  const char* begin;
  const char* end;
  std::string text;
};

// Reads the whole file as bytes into out. It answers false only when the file cannot be opened,
// and then out is left as it was.
bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

// Exits 2 on bad usage, 1 if any section or the service.conf check fails, and 0 otherwise. Every
// section is still handled after one fails, so a single run reports all of them.
int main(int argc, char** argv) {
  // Any argument count other than three leaves mode empty, so argv[2] is read only once the usage
  // is right.
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "--write" && mode != "--check") {
    std::fputs("usage: kestrix-option-docs --write|--check SOURCE_DIR\n", stderr);
    return 2;
  }
  const std::string root = argv[2];
  const Section sections[] = {
      {"packaging/kestrix-service.8", ".\\\" BEGIN generated options\n", ".\\\" END generated options\n",
       kestrix::man_page_options()},
      {"service/README.md", "<!-- BEGIN generated options -->\n", "<!-- END generated options -->\n",
       kestrix::readme_options_table()},
  };
  int status = 0;
  for (const auto& s : sections) {
    const std::string path = root + "/" + s.file;
    std::string text;
    // An unreadable file takes the same path as a file without markers: begin becomes npos.
    const auto begin = read_file(path, text) ? text.find(s.begin) : std::string::npos;
    // The end marker is searched for only from the begin marker on, so an end marker placed before
    // it counts as missing.
    const auto end = begin == std::string::npos ? begin : text.find(s.end, begin);
    if (end == std::string::npos) {
      std::fprintf(stderr, "%s: cannot read it, or it lacks the markers %s", path.c_str(), s.begin);
      status = 1;
      continue;
    }
    // The block runs from just past the begin marker up to the end marker. For example, a begin
    // marker at 100 that is 30 bytes long, with the end marker at 180, gives 50 bytes to compare
    // or replace.
    const auto from = begin + std::string_view(s.begin).size();
    // A block that already matches is neither rewritten nor reported, so --write leaves such files
    // untouched.
    if (text.compare(from, end - from, s.text) == 0) continue;
    if (mode == "--check") {
      std::fprintf(stderr, "%s: its options differ from the option table (service/src/option_table.cpp); "
                   "rewrite them with: cmake --build build --target service-docs\n", path.c_str());
      status = 1;
      continue;
    }
    text.replace(from, end - from, s.text);
    // The file is rewritten whole, with the text outside the markers kept as it was read.
    std::ofstream(path, std::ios::binary) << text;
    std::printf("wrote %s\n", path.c_str());
  }
  // The service.conf check runs in both modes and after the sections. An unreadable service.conf
  // ends the run at once with 1.
  std::string conf;
  const std::string conf_path = root + "/packaging/service.conf";
  if (!read_file(conf_path, conf)) {
    std::fprintf(stderr, "%s: cannot read it\n", conf_path.c_str());
    return 1;
  }
  // Each problem goes on its own line, and the comma operator sets status in the same statement.
  for (const auto& problem : kestrix::service_conf_problems(conf))
    std::fprintf(stderr, "%s: %s\n", conf_path.c_str(), problem.c_str()), status = 1;
  return status;
}
