/*
 * Does the calendar arithmetic, text form and parsing of local dates and times. Days are added by
 * turning the date into a day count and back, which makes months, years and leap days roll over
 * without special cases; plusHours() builds on that.
 */
#include <cstdio>
#include <ctime>

#include "vrinko/services/local_notifications.h"

namespace vrinko {

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil algorithms).
long daysFromCivil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last: 2024-02-29 becomes day 365 of the year begun in March 2023.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March: 0 is March and 10 is January.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}
}  // namespace

LocalDateTime LocalDateTime::plusDays(int days) const {
  LocalDateTime r = *this;
  civilFromDays(daysFromCivil(year, month, day) + days, r.year, r.month, r.day);
  return r;
}

LocalDateTime LocalDateTime::plusHours(int hours) const {
  const long total = hour + static_cast<long>(hours);
  long days = total / 24, h = total % 24;
  // Division truncates towards zero, so going back needs a correction: 01:00 minus 3 hours gives
  // total -2, then hour 22 and day -1.
  if (h < 0) {
    h += 24;
    --days;
  }
  LocalDateTime r = plusDays(static_cast<int>(days));
  r.hour = static_cast<int>(h);
  return r;
}

std::string LocalDateTime::text() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

bool LocalDateTime::parse(const std::string& text, LocalDateTime& out) {
  LocalDateTime t;
  char tail = 0;
  // Exactly six conversions must succeed; a seventh means there is text after the seconds. On
  // failure out is left untouched.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                  &tail) != 6)
    return false;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 60)
    return false;
  out = t;
  return true;
}

LocalDateTime LocalDateTime::now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace vrinko
