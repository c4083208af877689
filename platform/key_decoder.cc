#include "platform/key_decoder.h"

#include <utility>

#include "platform/cp437.h"

namespace platform {
namespace {

// A control sequence longer than this is not a key; it is skipped rather
// than kept, so garbage input cannot make the undecoded tail grow.
constexpr size_t kMaxSequence = 32;

constexpr char kEsc = '\x1b';

// Scan codes of the PC keyboard.
constexpr int kF1 = 59;
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPageUp = 73;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kPageDown = 81;
constexpr int kInsert = 82;
constexpr int kDelete = 83;
constexpr int kShiftTab = 15;

// What one step of decoding found at the front of the input.
struct Token {
  bool complete = false;   // false: the bytes so far start a longer sequence
  size_t length = 0;       // bytes used up
  std::string key;         // "" when the bytes are swallowed
  bool skip_rest = false;  // an overlong sequence goes on after `length`
};

Token Incomplete() { return Token{}; }
Token Key(size_t length, std::string key) {
  return Token{true, length, std::move(key), false};
}
Token Swallow(size_t length) { return Token{true, length, "", false}; }
Token SwallowOverlong(size_t length) { return Token{true, length, "", true}; }

std::string Extended(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
bool IsParameter(unsigned char c) { return c >= 0x20 && c <= 0x3F; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

struct SequenceKey {
  int code;  // the final letter, or the number before "~"
  int scan_code;
};

// Sequences ending in a letter, in both the CSI and the SS3 form.
constexpr SequenceKey kLetterKeys[] = {
    {'A', kUp},     {'B', kDown},   {'C', kRight},    {'D', kLeft},
    {'H', kHome},   {'F', kEnd},    {'P', kF1},       {'Q', kF1 + 1},
    {'R', kF1 + 2}, {'S', kF1 + 3}, {'Z', kShiftTab},
};

// "CSI number ~": the VT220 editing keys (1 and 4 are Home and End, 7 and 8
// the rxvt forms of them) and the function keys, which skip 16.
constexpr SequenceKey kTildeKeys[] = {
    {1, kHome},     {2, kInsert},  {3, kDelete},  {4, kEnd},     {5, kPageUp},
    {6, kPageDown}, {7, kHome},    {8, kEnd},     {11, kF1},     {12, kF1 + 1},
    {13, kF1 + 2},  {14, kF1 + 3}, {15, kF1 + 4}, {17, kF1 + 5}, {18, kF1 + 6},
    {19, kF1 + 7},  {20, kF1 + 8}, {21, kF1 + 9},
};

// The extended key for `code` in `table`, or "" when it has none.
template <size_t N>
std::string Lookup(const SequenceKey (&table)[N], int code) {
  for (const SequenceKey& entry : table) {
    if (entry.code == code) return Extended(entry.scan_code);
  }
  return "";
}

// The key of a complete "CSI parameters final", or "" for one that is not a
// key the programs know. Only plain numeric parameters are keys; the first
// names the key, the rest (modifiers) are ignored.
std::string CsiKey(std::string_view parameters, char final) {
  int first = 0;
  bool in_first = true;
  for (char c : parameters) {
    if (c == ';') {
      in_first = false;
    } else if (!IsDigit(c)) {
      return "";  // private markers, intermediates, sub-parameters
    } else if (in_first && first < 1000) {
      first = first * 10 + (c - '0');
    }
  }
  if (final == '~') return Lookup(kTildeKeys, first);
  return Lookup(kLetterKeys, final);
}

// The key of "SS3 final": cursor and F1-F4 keys, and the keypad when a
// terminal sends it in application mode.
std::string Ss3Key(char final) {
  constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
  constexpr std::string_view kKeypadKeys = "*+,-./0123456789=";
  if (final == 'M') return "\r";  // keypad Enter
  const size_t keypad = kKeypadFinals.find(final);
  if (keypad != std::string_view::npos)
    return std::string(1, kKeypadKeys[keypad]);
  return Lookup(kLetterKeys, final);
}

Token ParseUtf8(std::string_view data, bool settle) {
  const auto lead = static_cast<unsigned char>(data[0]);
  size_t needed = 0;
  char32_t cp = 0;
  // The allowed range of the second byte rules out overlong forms,
  // surrogates and code points above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Swallow(1);
  }
  for (size_t i = 1; i <= needed; ++i) {
    if (i >= data.size()) return settle ? Swallow(i) : Incomplete();
    const auto next = static_cast<unsigned char>(data[i]);
    if (next < low || next > high)
      return Swallow(1);  // the next byte starts afresh
    low = 0x80;
    high = 0xBF;
    cp = (cp << 6) | (next & 0x3F);
  }
  const int byte = Cp437FromUnicode(cp);
  if (byte < 0x20 || byte == 0x7F) return Swallow(needed + 1);
  return Key(needed + 1, std::string(1, static_cast<char>(byte)));
}

Token ParseOrdinary(std::string_view data, bool settle) {
  const auto c = static_cast<unsigned char>(data[0]);
  if (c == 0x7F || c == 0x08) return Key(1, "\x08");
  if (c == '\r' || c == '\n') return Key(1, "\r");
  // NUL would read as the start of an extended key.
  if (c == 0) return Swallow(1);
  if (c < 0x80) return Key(1, std::string(1, static_cast<char>(c)));
  return ParseUtf8(data, settle);
}

// "ESC [ ...": a control sequence, or the Linux console's "ESC [ [ letter".
Token ParseCsi(std::string_view data, bool settle) {
  if (data.size() == 2) return settle ? Key(2, "[") : Incomplete();
  if (data[2] == '[') {
    if (data.size() == 3) return settle ? Swallow(3) : Incomplete();
    const char c = data[3];
    if (c >= 'A' && c <= 'E') return Key(4, Extended(kF1 + (c - 'A')));
    return Swallow(IsFinal(c) ? 4 : 3);
  }
  size_t i = 2;
  while (i < data.size() && IsParameter(data[i])) {
    if (++i >= kMaxSequence) return SwallowOverlong(i);
  }
  if (i == data.size()) return settle ? Swallow(i) : Incomplete();
  // A control byte cuts the sequence short; it is a key of its own.
  if (!IsFinal(data[i])) return Swallow(i);
  return Key(i + 1, CsiKey(data.substr(2, i - 2), data[i]));
}

// "ESC O ...": one final byte, after modifier digits that some terminals
// put in between.
Token ParseSs3(std::string_view data, bool settle) {
  if (data.size() == 2) return settle ? Key(2, "O") : Incomplete();
  size_t i = 2;
  while (i < data.size() && IsParameter(data[i])) {
    if (++i >= kMaxSequence) return SwallowOverlong(i);
  }
  if (i == data.size()) return settle ? Swallow(i) : Incomplete();
  if (!IsFinal(data[i])) return i == 2 ? Key(2, "O") : Swallow(i);
  return Key(i + 1, Ss3Key(data[i]));
}

Token Parse(std::string_view data, bool settle) {
  if (data[0] != kEsc) return ParseOrdinary(data, settle);
  if (data.size() == 1) return settle ? Key(1, "\x1b") : Incomplete();
  switch (data[1]) {
    case '[':
      return ParseCsi(data, settle);
    case 'O':
      return ParseSs3(data, settle);
    case kEsc:
      return Key(1, "\x1b");  // Esc pressed twice
    default: {
      // Alt+key: the key alone.
      Token token = ParseOrdinary(data.substr(1), settle);
      if (token.complete) ++token.length;
      return token;
    }
  }
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, double now_seconds) {
  if (now_seconds - last_input_time_ >= kEscTimeout) Settle();
  tail_.append(bytes);
  last_input_time_ = now_seconds;
  Decode(false);
}

std::string KeyDecoder::Next(double now_seconds) {
  if (ready_.empty() && now_seconds - last_input_time_ >= kEscTimeout) {
    Settle();
  }
  if (ready_.empty()) return "";
  std::string key = std::move(ready_.front());
  ready_.pop_front();
  return key;
}

void KeyDecoder::Settle() {
  Decode(true);
  // What came before the pause cannot continue into what comes after it.
  skipping_csi_ = false;
  after_cr_ = false;
}

void KeyDecoder::Decode(bool settle) {
  const std::string_view data = tail_;
  size_t pos = 0;
  while (pos < data.size()) {
    const auto c = static_cast<unsigned char>(data[pos]);
    if (skipping_csi_) {
      if (IsParameter(c) || IsFinal(c)) ++pos;
      if (!IsParameter(c)) skipping_csi_ = false;
      continue;
    }
    if (after_cr_ && c == '\n') {
      after_cr_ = false;
      ++pos;
      continue;
    }
    const Token token = Parse(data.substr(pos), settle);
    if (!token.complete) break;
    after_cr_ = token.key == "\r" && data[pos + token.length - 1] == '\r';
    skipping_csi_ = token.skip_rest;
    pos += token.length;
    if (!token.key.empty()) ready_.push_back(token.key);
  }
  tail_.erase(0, pos);
}

}  // namespace platform
