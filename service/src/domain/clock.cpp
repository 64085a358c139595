#include "domain/clock.hpp"

#include <chrono>
#include <cstdio>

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

std::string iso_utc(Millis t) {
  const auto ymd = civil_day(t);
  const Millis in_day = t - start_of_utc_day(t);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<long long>(in_day / 3'600'000), static_cast<long long>(in_day / 60'000 % 60),
                static_cast<long long>(in_day / 1000 % 60), static_cast<long long>(in_day % 1000));
  return buf;
}

}  // namespace kestrix
