// The beep of the DOS speaker.
#ifndef PLATFORM_BEEP_H_
#define PLATFORM_BEEP_H_

namespace platform {

// Rings the terminal's bell. The BEL goes to standard error, and only when
// that is a terminal: through the screen it would be drawn as a glyph, and
// in a redirected log it would be noise.
void Beep();

}  // namespace platform

#endif  // PLATFORM_BEEP_H_
