/*
 * Takes the wall clock in seconds, formats it as local time with strftime, and then puts a colon
 * into the offset.
 */
#include "host/local_time.h"

#include <time.h>

std::string local_time_now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char text[64];
  if (strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return "";
  std::string iso = text;
  iso.insert(iso.size() - 2, ":");  // "+0100" becomes "+01:00"
  return iso;
}
