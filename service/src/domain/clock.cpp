#include "domain/clock.hpp"

#include <chrono>

namespace kestrix {

Millis now_millis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Millis start_of_utc_day(Millis t) {
  Millis day = t / MILLIS_PER_DAY;
  if (t < 0 && t % MILLIS_PER_DAY != 0) --day;
  return day * MILLIS_PER_DAY;
}

namespace {
std::chrono::year_month_day civil_day(Millis t) {
  using namespace std::chrono;
  return year_month_day{sys_days{days{start_of_utc_day(t) / MILLIS_PER_DAY}}};
}
}  // namespace

int utc_year(Millis t) { return static_cast<int>(civil_day(t).year()); }

namespace {

constexpr IsoText NEVER = {'0', '0', '0', '0', '-', '0', '1', '-', '0', '1', 'T', '0',
                           '0', ':', '0', '0', ':', '0', '0', '.', '0', '0', '0', 'Z'};

// "00" to "99": two digits a step.
constexpr std::array<char, 200> PAIRS = [] {
  std::array<char, 200> p{};
  for (int i = 0; i < 100; ++i) {
    p[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    p[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return p;
}();

void put2(IsoText& buf, std::size_t pos, std::int64_t v) {
  buf[pos] = PAIRS[static_cast<std::size_t>(2 * v)];
  buf[pos + 1] = PAIRS[static_cast<std::size_t>(2 * v + 1)];
}

// "YYYY-MM-DDT" of a day: the calendar is the costly part, and a list's instants fall on few
// days (a record's own four on as many), so each thread keeps the days it wrote last, one
// place per day number modulo their count.
struct DayText {
  Millis day = -1;
  IsoText text = NEVER;
  bool in_range = true;
};

constexpr std::size_t KEPT_DAYS = 16;

const DayText& day_text(Millis day_start) {
  thread_local std::array<DayText, KEPT_DAYS> kept;
  // Wraps for days before 1970, still to a place in range.
  auto& last = kept[static_cast<std::uint64_t>(day_start / MILLIS_PER_DAY) % KEPT_DAYS];
  if (last.day == day_start) return last;
  last.day = day_start;
  last.text = NEVER;
  const auto ymd = civil_day(day_start);
  const int year = static_cast<int>(ymd.year());
  last.in_range = year >= 0 && year <= 9999;
  if (last.in_range) {
    put2(last.text, 0, year / 100);
    put2(last.text, 2, year % 100);
    put2(last.text, 5, static_cast<unsigned>(ymd.month()));
    put2(last.text, 8, static_cast<unsigned>(ymd.day()));
  }
  return last;
}

}  // namespace

// Written digit by digit: lists format hundreds of these per answer, and snprintf was a sixth
// of the time of serving a list.
void iso_utc_into(Millis t, IsoText& buf) {
  const Millis day_start = start_of_utc_day(t);
  const DayText& day = day_text(day_start);
  buf = day.text;
  if (!day.in_range) return;  // never stored; no garbage either
  const Millis in_day = t - day_start;
  put2(buf, 11, in_day / 3'600'000);
  put2(buf, 14, in_day / 60'000 % 60);
  put2(buf, 17, in_day / 1000 % 60);
  const Millis ms = in_day % 1000;
  buf[20] = static_cast<char>('0' + ms / 100);
  put2(buf, 21, ms % 100);
}

std::string iso_utc(Millis t) {
  IsoText buf;
  iso_utc_into(t, buf);
  return std::string(buf.data(), buf.size());
}

}  // namespace kestrix
