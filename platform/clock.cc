/*
 * Each reading comes from the installed source, or without one from the system clock converted to
 * local time.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {
namespace {

double RealTimeOfDay() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  localtime_r(&now.tv_sec, &local);
  // Half a second past 13:30:15 gives 46800 + 1800 + 15 + 0.5 = 48615.5.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         now.tv_nsec / 1e9;
}

ClockSource clock_source = nullptr;

}  // namespace

double TimeOfDay() { return clock_source ? clock_source() : RealTimeOfDay(); }

void SetClockSource(ClockSource source) { clock_source = source; }

}  // namespace platform
