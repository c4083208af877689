// The time of day, the one clock every program reads. Tests replace it.
#ifndef PLATFORM_CLOCK_H_
#define PLATFORM_CLOCK_H_

namespace platform {

// Local time of day in seconds since midnight, with fractions.
double TimeOfDay();

using ClockSource = double (*)();
// Replaces the clock; nullptr puts the real one back.
void SetClockSource(ClockSource source);

}  // namespace platform

#endif  // PLATFORM_CLOCK_H_
