/*
 * Checks both directions of the terminal link: the bytes painted onto it and the keys decoded from
 * it. CheckTerminalBytes walks the output and hands each ESC [ sequence to CheckSequence;
 * CheckPaintedScreen gives it the rendered in-memory screen. KeyDecoderCase stands apart: it cuts
 * its input into pieces, feeds them to a decoder on a simulated clock and checks the key texts
 * that come out.
 */
#include "reliability/terminal_check.h"

#include <deque>

#include "platform/key_decoder.h"
#include "platform/screen.h"
#include "platform/terminal_render.h"
#include "reliability/bad_input_cases.h"

namespace reliability {
namespace {

// Reset, blink, the eight foregrounds, the eight backgrounds and the bright foregrounds. Bright
// backgrounds (100 to 107) and bold (1) are refused.
bool ColorNumber(int n) {
  return n == 0 || n == 5 || (n >= 30 && n <= 37) || (n >= 40 && n <= 47) ||
         (n >= 90 && n <= 97);
}

std::string CheckSequence(std::string_view parameters, char final_byte,
                          size_t at) {
  const std::string where = " at byte " + std::to_string(at);
  if (final_byte == 'H' || final_byte == 'J') return "";
  if (final_byte != 'm') {
    return std::string("an unexpected sequence ending in ") + final_byte +
           where;
  }
  int value = 0;
  bool digits = false;
  // Runs one step past the end so that the last number is checked as well: "0;31" checks 0 at the
  // semicolon and 31 at the end. An empty parameter has no digits and passes.
  for (size_t i = 0; i <= parameters.size(); ++i) {
    if (i == parameters.size() || parameters[i] == ';') {
      if (digits && !ColorNumber(value)) {
        return "colour number " + std::to_string(value) + where;
      }
      value = 0;
      digits = false;
    } else {
      value = value * 10 + (parameters[i] - '0');
      digits = true;
    }
  }
  return "";
}

}  // namespace

std::string CheckTerminalBytes(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Unsigned, or the bytes of UTF-8 glyphs could turn negative and be taken for control bytes
    // below 0x20.
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
        return "a lone ESC at byte " + std::to_string(i);
      }
      size_t end = i + 2;
      while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') ||
                                    bytes[end] == ';' || bytes[end] == '?')) {
        ++end;
      }
      if (end >= bytes.size()) return "a cut sequence at the end";
      if (std::string wrong =
              CheckSequence(bytes.substr(i + 2, end - i - 2), bytes[end], i);
          !wrong.empty()) {
        return wrong;
      }
      // On the final byte, which the loop's own step then passes.
      i = end;
    } else if (c < 0x20 || c == 0x7f) {
      return "the raw control byte " + std::to_string(c) + " at byte " +
             std::to_string(i);
    }
  }
  return "";
}

std::string CheckPaintedScreen() {
  const std::string bytes =
      platform::RenderDiff(platform::Screen{}, platform::TheScreen(), true);
  std::string wrong = CheckTerminalBytes(bytes);
  return wrong.empty() ? "" : "painting the screen: " + wrong;
}

CaseResult KeyDecoderCase(std::string_view bytes) {
  CaseResult result;
  if (bytes.size() < 2) return result;
  // The first two bytes: the longest read, and how long the pauses are.
  const size_t most_read = static_cast<unsigned char>(bytes[0]) % 16 + 1;
  // Bit piece % 8 picks the pause after each piece, 1 for the long one: 0x00 gives short pauses
  // throughout, 0xff long ones.
  const int pause_kind = static_cast<unsigned char>(bytes[1]);
  bytes.remove_prefix(2);
  platform::KeyDecoder decoder;
  double now = 0;
  size_t keys = 0;
  auto take = [&](double at) {
    for (std::string key = decoder.Next(at); !key.empty();
         key = decoder.Next(at)) {
      ++keys;
      const bool ordinary = key.size() == 1 && key[0] != '\0';
      const bool extended = key.size() == 2 && key[0] == '\0';
      if (!ordinary && !extended && result.problem.empty()) {
        result.problem = "a key text of " + std::to_string(key.size()) +
                         " bytes beginning with byte " +
                         std::to_string(static_cast<unsigned char>(key[0]));
      }
    }
  };
  size_t at = 0;
  for (size_t piece = 0; at < bytes.size(); ++piece) {
    // Between 1 and most_read bytes, so the loop always advances. With most_read 5 and enough
    // input the pieces are 1, 4, 5 and 2 bytes long.
    const size_t length =
        std::min(bytes.size() - at, (piece * 7 + at) % most_read + 1);
    decoder.Feed(bytes.substr(at, length), now);
    at += length;
    // Some pauses are shorter than the wait for the rest of a sequence,
    // some longer.
    now += ((pause_kind >> (piece % 8)) & 1) ? platform::kEscTimeout * 2
                                             : platform::kEscTimeout / 10;
    take(now);
  }
  // After a long pause everything is settled and nothing stays queued.
  take(now + 1);
  // Asked at a later time than the last take, so a key held back by a timeout would show up here.
  if (decoder.QueuedKeys() != 0 || !decoder.Next(now + 2).empty()) {
    result.problem = "keys still queued after the input settled";
  }
  if (keys > bytes.size()) {
    result.problem = "more keys than input bytes";
  }
  result.outcome = keys == 0 ? "no key" : "keys";
  return result;
}

}  // namespace reliability
