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

// Written digit by digit: lists format hundreds of these per answer, and snprintf was a sixth
// of the time of serving a list.
void iso_utc_into(Millis t, IsoText& buf) {
  static constexpr IsoText NEVER = {'0', '0', '0', '0', '-', '0', '1', '-', '0', '1', 'T', '0',
                                    '0', ':', '0', '0', ':', '0', '0', '.', '0', '0', '0', 'Z'};
  const auto ymd = civil_day(t);
  const Millis in_day = t - start_of_utc_day(t);
  buf = NEVER;
  const int year = static_cast<int>(ymd.year());
  if (year < 0 || year > 9999) return;  // never stored; no garbage either
  auto put = [&buf](int pos, long long value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10)
      buf[static_cast<std::size_t>(pos + i)] = static_cast<char>('0' + value % 10);
  };
  put(0, year, 4);
  put(5, static_cast<unsigned>(ymd.month()), 2);
  put(8, static_cast<unsigned>(ymd.day()), 2);
  put(11, in_day / 3'600'000, 2);
  put(14, in_day / 60'000 % 60, 2);
  put(17, in_day / 1000 % 60, 2);
  put(20, in_day % 1000, 3);
}

std::string iso_utc(Millis t) {
  IsoText buf;
  iso_utc_into(t, buf);
  return std::string(buf.data(), buf.size());
}

}  // namespace kestrix
