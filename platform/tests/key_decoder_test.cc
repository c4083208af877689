/*
 * Feeds terminal bytes to KeyDecoder and compares the keys that come out: one byte for a
 * character, or a zero byte and a scan code for a special key. Time is a number passed to Feed and
 * Next, so pauses are simulated and no test sleeps. One table of complete inputs is used twice,
 * whole and cut at every position. The other tests cover what a pause does to unfinished input,
 * overlong sequences and random bytes.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

using namespace std::string_literals;
using Keys = std::vector<std::string>;

// The braces build a string of exactly two characters; a plain literal starting with a zero byte
// would convert to an empty string.
std::string Ext(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

const std::string kEsc = "\x1b";
// F1 to F10 run without a gap from 59 to 68; the cursor and editing keys do not, as 74, 76 and 78
// are left out.
const std::string kF1 = Ext(59), kF2 = Ext(60), kF3 = Ext(61), kF4 = Ext(62),
                  kF5 = Ext(63), kF6 = Ext(64), kF7 = Ext(65), kF8 = Ext(66),
                  kF9 = Ext(67), kF10 = Ext(68), kHome = Ext(71), kUp = Ext(72),
                  kPgUp = Ext(73), kLeft = Ext(75), kRight = Ext(77),
                  kEnd = Ext(79), kDown = Ext(80), kPgDn = Ext(81),
                  kIns = Ext(82), kDel = Ext(83), kShiftTab = Ext(15);

// Takes every key that is ready at `now`.
Keys Drain(KeyDecoder& decoder, double now) {
  Keys keys;
  // An empty string means that no key is ready. It cannot be confused with a special key, which
  // begins with a zero byte but has length 2.
  for (std::string key = decoder.Next(now); !key.empty();
       key = decoder.Next(now)) {
    keys.push_back(key);
  }
  return keys;
}

struct DecodeCase {
  std::string input;
  Keys keys;
};

// Inputs that hold only complete keys: each decodes without waiting.
const std::vector<DecodeCase>& CompleteCases() {
  // Built on the first call, when the key constants above are already initialised, and kept until
  // the process ends. The s suffix on "\0" matters: without it that input would be empty. Line
  // ends show the pairing rule: "\r\n" is one Enter, but "\n\r" is two, because only a line feed
  // that follows a carriage return is absorbed.
  static const auto* const cases = new std::vector<DecodeCase>{
      {"a", {"a"}},
      {"Hi 4~", {"H", "i", " ", "4", "~"}},
      {"\x7f", {"\x08"}},
      {"\x08", {"\x08"}},
      {"\t", {"\t"}},
      {"\r", {"\r"}},
      {"\n", {"\r"}},
      {"\r\n", {"\r"}},
      {"\r\nx\r\n", {"\r", "x", "\r"}},
      {"\n\n", {"\r", "\r"}},
      {"\r\r", {"\r", "\r"}},
      {"\n\r", {"\r", "\r"}},
      {"\x01\x1a", {"\x01", "\x1a"}},
      {"\0"s, {}},
      // Function keys in the xterm, VT220 and Linux console forms, with and
      // without modifiers.
      {"\x1bOP", {kF1}},
      {"\x1b[11~", {kF1}},
      {"\x1b[[A", {kF1}},
      {"\x1b[1;2P", {kF1}},
      {"\x1bO2P", {kF1}},
      {"\x1bOQ", {kF2}},
      {"\x1b[12~", {kF2}},
      {"\x1b[[B", {kF2}},
      {"\x1bOR", {kF3}},
      {"\x1b[13~", {kF3}},
      {"\x1b[[C", {kF3}},
      {"\x1bOS", {kF4}},
      {"\x1b[14~", {kF4}},
      {"\x1b[[D", {kF4}},
      {"\x1b[1;5S", {kF4}},
      {"\x1b[15~", {kF5}},
      {"\x1b[[E", {kF5}},
      {"\x1b[15;2~", {kF5}},
      {"\x1b[17~", {kF6}},
      {"\x1b[18~", {kF7}},
      {"\x1b[19~", {kF8}},
      {"\x1b[20~", {kF9}},
      {"\x1b[21~", {kF10}},
      {"\x1b[21;5~", {kF10}},
      // Cursor and editing keys.
      {"\x1b[A", {kUp}},
      {"\x1bOA", {kUp}},
      {"\x1b[1;5A", {kUp}},
      {"\x1b[B", {kDown}},
      {"\x1bOB", {kDown}},
      {"\x1b[C", {kRight}},
      {"\x1bOC", {kRight}},
      {"\x1b[D", {kLeft}},
      {"\x1b[1;3D", {kLeft}},
      {"\x1bOD", {kLeft}},
      {"\x1b[H", {kHome}},
      {"\x1bOH", {kHome}},
      {"\x1b[1~", {kHome}},
      {"\x1b[7~", {kHome}},
      {"\x1b[1;2H", {kHome}},
      {"\x1b[F", {kEnd}},
      {"\x1bOF", {kEnd}},
      {"\x1b[4~", {kEnd}},
      {"\x1b[8~", {kEnd}},
      {"\x1b[2~", {kIns}},
      {"\x1b[3~", {kDel}},
      {"\x1b[3;5~", {kDel}},
      {"\x1b[5~", {kPgUp}},
      {"\x1b[6~", {kPgDn}},
      {"\x1b[6;2~", {kPgDn}},
      {"\x1b[Z", {kShiftTab}},
      {"\x1b[A\x1b[B", {kUp, kDown}},
      {"x\x1b[Cy", {"x", kRight, "y"}},
      // The keypad in application mode.
      {"\x1bOp\x1bOy\x1bOM\x1bOk", {"0", "9", "\r", "+"}},
      // Unknown sequences are swallowed whole.
      {"\x1b[24~", {}},
      {"\x1b[24~a", {"a"}},
      {"\x1b[?1;2c", {}},
      {"\x1b[200~x\x1b[201~", {"x"}},
      {"\x1b[I\x1b[O", {}},
      {"\x1b[<0;10;5M", {}},
      {"\x1b[1;5:1A", {}},
      {"\x1b[99;1~", {}},
      {"\x1bOz", {}},
      {"\x1b[[Z", {}},
      // A control byte cuts a sequence short and counts as itself.
      {"\x1b[1\r", {"\r"}},
      {"\x1b[12\x1b[A", {kUp}},
      // Alt+key gives the key; Esc twice is two Esc keys.
      {"\x1bx", {"x"}},
      {"\x1b\r", {"\r"}},
      {"\x1b\x1b[A", {kEsc, kUp}},
      {"\x1b\x1bx", {kEsc, "x"}},
      {"\x1b\xc3\xa9", {"\x82"}},
      // UTF-8 text becomes code page 437 bytes.
      {"\xc3\xa9", {"\x82"}},
      {"\xc3\x87", {"\x80"}},
      // The letters of a typed path such as "C:\Ünïcode".
      {"\xc3\x9c\xc3\xaf", {"\x9a", "\x8b"}},
      {"\xe2\x94\x82", {"\xb3"}},
      {"\xc2\xa0", {"\xff"}},
      {"a\xe2\x82\xac"
       "b",
       {"a", "b"}},
      {"\xf0\x9f\x98\x80", {}},
      // Glyphs of control positions must not act as keys: "←" is not Esc.
      {"\xe2\x86\x90\xe2\x98\xba\xe2\x99\xaa", {}},
      // Invalid UTF-8 is dropped byte by byte; what follows survives.
      {"\xff"
       "a",
       {"a"}},
      {"\xc3"
       "a",
       {"a"}},
      {"\xe2\x82"
       "x",
       {"x"}},
      {"\xa9\x80", {}},
      {"\xc0\xaf", {}},
      {"\xe0\x80\xaf", {}},
      {"\xed\xa0\x80", {}},
      {"\xf4\x90\x80\x80", {}},
      {"\xf8\x88\x80\x80\x80", {}},
  };
  return *cases;
}

// Makes control and non-ASCII bytes readable in failure messages. The loop variable is unsigned so
// that a byte such as 0xc3 prints as two digits and is not sign-extended; four characters and the
// closing zero fit in hex.
std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

TEST(KeyDecoderTest, CompleteInputDecodesAtOnce) {
  for (const DecodeCase& c : CompleteCases()) {
    KeyDecoder decoder;
    // Feeding and draining at the same moment means that no timeout can have helped to produce the
    // keys.
    decoder.Feed(c.input, 1.0);
    EXPECT_EQ(Drain(decoder, 1.0), c.keys) << Printable(c.input);
    // Nothing was held back for later.
    EXPECT_EQ(decoder.Next(9.0), "") << Printable(c.input);
  }
}

TEST(KeyDecoderTest, InputSplitAnywhereDecodesTheSame) {
  for (const DecodeCase& c : CompleteCases()) {
    for (size_t split = 1; split < c.input.size(); ++split) {
      KeyDecoder decoder;
      decoder.Feed(c.input.substr(0, split), 1.0);
      Keys keys = Drain(decoder, 1.0);
      // The rest comes after half the timeout, so whatever is pending must survive the gap.
      // "\x1b[A" cut after its first byte gives nothing at first and then Up; "\r\n" cut in the
      // middle gives Enter at once, and the late line feed adds none.
      decoder.Feed(c.input.substr(split), 1.0 + kEscTimeout / 2);
      for (const std::string& key : Drain(decoder, 1.0 + kEscTimeout / 2)) {
        keys.push_back(key);
      }
      EXPECT_EQ(keys, c.keys) << Printable(c.input) << " split at " << split;
    }
  }
}

TEST(KeyDecoderTest, LoneEscIsAKeyOnlyAfterTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1.0);
  EXPECT_EQ(decoder.Next(1.0), "");
  EXPECT_EQ(decoder.Next(1.0 + kEscTimeout / 2), "");
  EXPECT_EQ(decoder.Next(1.0 + kEscTimeout * 2), kEsc);
  // The key is given out once; waiting longer does not repeat it.
  EXPECT_EQ(decoder.Next(1.0 + kEscTimeout * 3), "");
}

TEST(KeyDecoderTest, EscFollowedQuicklyByTheRestIsOneKey) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1.0);
  EXPECT_EQ(decoder.Next(1.0 + kEscTimeout / 4), "");
  decoder.Feed("[A", 1.0 + kEscTimeout / 2);
  // The drain comes long after the ESC, but the sequence was completed in time. What counts is
  // when the bytes were fed, not when the keys are fetched.
  EXPECT_EQ(Drain(decoder, 1.0 + kEscTimeout * 2), Keys{kUp});
}

TEST(KeyDecoderTest, BytesAfterThePauseDoNotJoinALoneEsc) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1.0);
  // There is no call to Next in between, so Feed must itself notice that the ESC has expired
  // before it adds the new bytes.
  decoder.Feed("[A", 1.0 + kEscTimeout * 2);
  EXPECT_EQ(Drain(decoder, 1.0 + kEscTimeout * 2), (Keys{kEsc, "[", "A"}));
}

TEST(KeyDecoderTest, SlowSequenceCompletesWithinTheTimeoutPerByte) {
  KeyDecoder decoder;
  const std::string sequence = "\x1b[15;2";
  double now = 1.0;
  for (char c : sequence) {
    decoder.Feed(std::string(1, c), now);
    // Each byte starts the timeout afresh. Six bytes at half a timeout each add up to three
    // timeouts since the ESC, and still the sequence holds together and becomes F5.
    now += kEscTimeout / 2;
    EXPECT_EQ(decoder.Next(now), "");
  }
  decoder.Feed("~z", now);
  EXPECT_EQ(Drain(decoder, now), (Keys{kF5, "z"}));
}

struct SettleCase {
  std::string cut_short;  // fed, then the timeout passes
  Keys keys;              // what the pause makes of it
};

TEST(KeyDecoderTest, SequenceCutShortIsSettledAfterTheTimeout) {
  // An ESC alone is the Esc key, and an ESC with just "[" or "O" after it counts as Alt with that
  // character. Anything longer, or part of a UTF-8 character, is dropped.
  const SettleCase cases[] = {
      {"\x1b", {kEsc}},
      {"a\x1b", {"a", kEsc}},
      {"\x1b[", {"["}},
      {"\x1bO", {"O"}},
      {"\x1b[1;", {}},
      {"\x1b[[", {}},
      {"\x1bO5", {}},
      {"\xc3", {}},
      {"\xe2\x94", {}},
      {"\x1b\xc3", {}},
      {"\x1b\x1b", {kEsc, kEsc}},
  };
  for (const SettleCase& c : cases) {
    KeyDecoder decoder;
    // Keys ahead of the cut come out in this first drain and are joined with those the pause
    // releases, so the table lists both together.
    decoder.Feed(c.cut_short, 1.0);
    const Keys before = Drain(decoder, 1.0);
    Keys keys = before;
    for (const std::string& key : Drain(decoder, 1.0 + kEscTimeout * 2)) {
      keys.push_back(key);
    }
    EXPECT_EQ(keys, c.keys) << Printable(c.cut_short);
    // The rest of the cut sequence, coming late, is ordinary text.
    decoder.Feed("A", 2.0);
    // An A would finish "\x1b[1;" as Up and "\x1b[[" as F1, so a plain A proves that nothing of
    // the cut input is still held.
    EXPECT_EQ(Drain(decoder, 2.0), Keys{"A"}) << Printable(c.cut_short);
  }
}

TEST(KeyDecoderTest, KeysBeforeACutSequenceAreReadyAtOnce) {
  KeyDecoder decoder;
  decoder.Feed("ab\x1b[1", 1.0);
  // Only finished keys are counted; the open "\x1b[1" is not among them. The bytes fed next
  // complete it to "\x1b[1;5A", which is Up.
  EXPECT_EQ(decoder.QueuedKeys(), 2u);
  EXPECT_EQ(Drain(decoder, 1.0), (Keys{"a", "b"}));
  decoder.Feed(";5A", 1.0 + kEscTimeout / 2);
  EXPECT_EQ(Drain(decoder, 1.0 + kEscTimeout / 2), Keys{kUp});
}

TEST(KeyDecoderTest, LateLineFeedAfterCarriageReturnIsAnotherEnter) {
  KeyDecoder decoder;
  decoder.Feed("\r", 1.0);
  // The pairing of a carriage return with a line feed lapses with the timeout, so this one is a
  // key press of its own.
  decoder.Feed("\n", 1.0 + kEscTimeout * 2);
  EXPECT_EQ(Drain(decoder, 1.0 + kEscTimeout * 2), (Keys{"\r", "\r"}));
}

TEST(KeyDecoderTest, OverlongSequenceIsSkippedUpToItsFinalByte) {
  std::string input = "\x1b[";
  // However long the sequence grows, the decoder must remember that it is inside one. If it gave
  // up early, the remaining digits and the A would come out as typed text before the z.
  input += std::string(5000, '1');
  input += "Az";
  KeyDecoder decoder;
  // In small pieces, as a slow line would deliver it.
  for (size_t i = 0; i < input.size(); i += 7) {
    decoder.Feed(input.substr(i, 7), 1.0);
  }
  EXPECT_EQ(Drain(decoder, 1.0), Keys{"z"});
}

TEST(KeyDecoderTest, ArbitraryBytesGiveOnlyWellFormedKeys) {
  // Exactly the codes of the constants above; a key added to the decoder needs its code here as
  // well.
  const std::set<int> scan_codes = {15, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68,
                                    71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
  // Bytes that steer the decoder into its less travelled paths.
  const std::string interesting =
      "\x1b\x1b\x1b[[O;0123456789~ABCDHFPZ\r\n\x7f"
      "\xc3\xe2\xf0\x80\xa9\xbf\xff";
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(20240601);
  KeyDecoder decoder;
  double now = 1.0;
  size_t keys = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string chunk(random() % 12, '\0');
    for (char& c : chunk) {
      // About half the bytes come from the list, where ESC stands three times and is therefore
      // drawn more often. Purely random bytes would seldom form a sequence.
      c = random() % 2 ? interesting[random() % interesting.size()]
                       : static_cast<char>(random() % 256);
    }
    decoder.Feed(chunk, now);
    // Mostly quick bursts, now and then a pause that settles a lone ESC.
    now += random() % 8 == 0 ? kEscTimeout * 2 : kEscTimeout / 10;
    for (const std::string& key : Drain(decoder, now)) {
      ++keys;
      // Two forms are allowed: a zero byte with a known scan code, or a single byte that is not
      // zero.
      if (key.size() == 2) {
        ASSERT_EQ(key[0], '\0') << Printable(key);
        ASSERT_TRUE(scan_codes.count(static_cast<unsigned char>(key[1])))
            << Printable(key);
      } else {
        ASSERT_EQ(key.size(), 1u) << Printable(key);
        ASSERT_NE(key[0], '\0');
      }
    }
  }
  // Without this the test would also pass if the decoder produced no keys at all and the checks in
  // the loop were not reached.
  EXPECT_GT(keys, 0u);
  // After a pause the decoder is back to a clean state.
  Drain(decoder, now + 1.0);
  decoder.Feed("\x1b[Bq", now + 2.0);
  EXPECT_EQ(Drain(decoder, now + 2.0), (Keys{kDown, "q"}));
}

}  // namespace
}  // namespace platform
