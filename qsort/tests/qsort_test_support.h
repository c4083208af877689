// Shared by the QSORT tests: scratch folders, whole-file access, random work
// files and the plain sort the results are checked against.
#ifndef QSORT_TESTS_QSORT_TEST_SUPPORT_H_
#define QSORT_TESTS_QSORT_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "qsort/external_sort.h"

namespace qs_test {

// A fresh folder, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "qsort_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool ok() const { return !path_.empty(); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

  // Names of the files in the folder, sorted.
  std::set<std::string> Names() const { return NamesIn(path_); }

  static std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool Exists(const std::string& path) {
  return std::filesystem::exists(path);
}

// Counts the files made in a folder from now on, but for one named
// `input`.
class FilesMade {
 public:
  FilesMade(const std::string& folder, const std::string& input)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), input_(input) {
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
  }
  ~FilesMade() {
    if (fd_ >= 0) close(fd_);
  }
  FilesMade(const FilesMade&) = delete;
  FilesMade& operator=(const FilesMade&) = delete;

  bool ok() const { return fd_ >= 0; }
  int Count() {
    alignas(inotify_event) char events[64 << 10];
    for (;;) {
      const ssize_t n = read(fd_, events, sizeof events);
      if (n <= 0) return count_;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if ((event->mask & IN_CREATE) && event->len > 0 &&
            std::string(event->name) != input_) {
          ++count_;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
  std::string input_;
  int count_ = 0;
};

// The key as the sort defines it, written out plainly: the line without LF
// or CR LF, its first 60 bytes.
inline std::string_view ReferenceKey(std::string_view line) {
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return line.substr(0, 60);
}

// The lines of text, each with its line end; a last line without one as
// it stands.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t lf = text.find('\n', begin);
    if (lf == std::string::npos) {
      lines.push_back(text.substr(begin));
      break;
    }
    lines.push_back(text.substr(begin, lf + 1 - begin));
    begin = lf + 1;
  }
  return lines;
}

// What the sort must produce: every line once, each with its line end (CR
// LF added to a last line without one), stably ordered by key.
inline std::string ReferenceSort(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  if (!lines.empty() && lines.back().back() != '\n') lines.back() += "\r\n";
  // string_view compares with char_traits<char>, which orders bytes as
  // unsigned char.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) {
                     return ReferenceKey(a) < ReferenceKey(b);
                   });
  std::string sorted;
  for (const std::string& line : lines) sorted += line;
  return sorted;
}

// Where the stretches of lines whose keys do not descend begin, byte
// offsets into text, and the size of text at the end. No text is one empty
// stretch.
inline std::vector<uint64_t> ReferenceStretchBounds(const std::string& text) {
  std::vector<uint64_t> bounds = {0};
  const std::string_view all(text);
  std::string_view previous;
  size_t at = 0;
  for (const std::string& line : SplitLines(text)) {
    const std::string_view key = ReferenceKey(all.substr(at, line.size()));
    if (at > 0 && key < previous) bounds.push_back(at);
    previous = key;
    at += line.size();
  }
  bounds.push_back(text.size());
  return bounds;
}

// The lines of text cut into `stretches` pieces of random sizes, in order,
// each sorted stably by key: a file such as one gathered from databases
// sorted each on its own. A last line without a line end stays the last.
inline std::string MakeStretches(const std::string& text, int stretches,
                                 unsigned seed) {
  std::vector<std::string> lines = SplitLines(text);
  const bool unended = !lines.empty() && lines.back().back() != '\n';
  if (unended) lines.back() += "\r\n";
  std::mt19937 random(seed);
  std::vector<size_t> cuts = {0, lines.size()};
  for (int i = 1; i < stretches; ++i) {
    cuts.push_back(
        std::uniform_int_distribution<size_t>(0, lines.size())(random));
  }
  std::sort(cuts.begin(), cuts.end());
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    std::stable_sort(lines.begin() + static_cast<std::ptrdiff_t>(cuts[i]),
                     lines.begin() + static_cast<std::ptrdiff_t>(cuts[i + 1]),
                     [](const std::string& a, const std::string& b) {
                       return ReferenceKey(a) < ReferenceKey(b);
                     });
  }
  std::string joined;
  for (const std::string& line : lines) joined += line;
  if (unended) {
    joined.pop_back();
    if (!joined.empty() && joined.back() == '\r') joined.pop_back();
  }
  return joined;
}

// How random test files are made.
struct FileShape {
  const char* name;
  int lines;
  std::string alphabet;  // bytes lines are made of
  int min_length;        // content bytes, line end not counted
  int max_length;
  enum Ends { kCrLf, kLf, kMixed } ends;
  bool last_line_ended;
  // When > 0, each line starts with one of this many fixed 60-byte keys and
  // ends with its line number, so stability shows in the output.
  int fixed_keys = 0;
  // Put before every line: a long one makes long shared prefixes.
  std::string prefix = "";
};

inline std::string AllBytesButLf() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    if (b != '\n') bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

inline std::string MakeFile(const FileShape& shape, unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<std::string> keys;
  for (int k = 0; k < shape.fixed_keys; ++k) {
    std::string key;
    for (int i = 0; i < 60; ++i) {
      key.push_back(
          shape.alphabet[pick(0, static_cast<int>(shape.alphabet.size()) - 1)]);
    }
    keys.push_back(key);
  }
  std::string text;
  for (int n = 0; n < shape.lines; ++n) {
    std::string line = shape.prefix;
    if (!keys.empty()) {
      line += keys[pick(0, static_cast<int>(keys.size()) - 1)] + " #" +
              std::to_string(n);
    } else {
      const int length = pick(shape.min_length, shape.max_length);
      for (int i = 0; i < length; ++i) {
        line.push_back(shape.alphabet[pick(
            0, static_cast<int>(shape.alphabet.size()) - 1)]);
      }
    }
    const bool last = n == shape.lines - 1;
    if (last && !shape.last_line_ended) {
      text += line;
      break;
    }
    const bool crlf = shape.ends == FileShape::kCrLf ||
                      (shape.ends == FileShape::kMixed && pick(0, 1) == 0);
    text += line + (crlf ? "\r\n" : "\n");
  }
  return text;
}

// Upper-case title lines in the work file layout: key, title, number,
// four spaces, directory.
inline std::string MakeWorkFile(int lines, unsigned seed) {
  static const char* const kWords[] = {
      "APPLE", "BAKED", "BEANS", "BREAD", "BUTTER", "CAKE", "CHICKEN",
      "CREAM", "EGG",   "FISH",  "HONEY", "LEMON",  "PIE",  "POTATO",
      "RICE",  "SALAD", "SOUP",  "SPICY", "STEW",   "WITH"};
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::string text;
  for (int n = 0; n < lines; ++n) {
    std::string title;
    const int words = pick(1, 6);
    for (int w = 0; w < words; ++w) {
      if (w > 0) title += ' ';
      title += kWords[pick(0, static_cast<int>(std::size(kWords)) - 1)];
    }
    title.resize(60, ' ');
    std::string number = std::to_string(pick(1, 99999));
    if (number.size() > 3) number.insert(number.size() - 3, ",");
    number.insert(0, 6 - number.size(), ' ');
    text += title + title + number + "    C:\\MM\\DB" +
            std::to_string(pick(1, 9)) + "\\\r\n";
  }
  return text;
}

// The order the sort promises, written out without the standard library's
// help: the keys compared byte by byte as unsigned values, a key that ends
// first before the keys it begins; equal keys in input order. Every line
// once, a last line without a line end given CR LF.
inline std::string PlainOrder(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  if (!lines.empty() && lines.back().back() != '\n') lines.back() += "\r\n";
  auto before = [](const std::string& a, const std::string& b) {
    const std::string_view ka = ReferenceKey(a);
    const std::string_view kb = ReferenceKey(b);
    for (size_t i = 0; i < ka.size() && i < kb.size(); ++i) {
      const auto x = static_cast<unsigned char>(ka[i]);
      const auto y = static_cast<unsigned char>(kb[i]);
      if (x != y) return x < y;
    }
    return ka.size() < kb.size();
  };
  std::stable_sort(lines.begin(), lines.end(), before);
  std::string joined;
  for (const std::string& line : lines) joined += line;
  return joined;
}

// A random input for the seeded campaigns: lines that share long prefixes
// (some longer than the key, so whole keys are equal), differ only in
// their last bytes, repeat earlier lines or their keys, end in LF or CR
// LF, and now and then come as stretches sorted on their own.
inline std::string RandomSortInput(uint64_t seed, int min_lines,
                                   int max_lines) {
  std::mt19937_64 random(seed);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const std::string endings[] = {"AB", "ABC \r", "\x01\x0c\x0e\xff",
                                 AllBytesButLf()};
  const std::string& tail = endings[pick(0, 3)];
  std::vector<std::string> prefixes;
  for (int n = pick(1, 6); n > 0; --n) {
    std::string prefix(static_cast<size_t>(pick(0, 70)), 'P');
    for (char& c : prefix) c = pick(0, 9) == 0 ? 'Q' : c;
    prefixes.push_back(prefix);
  }
  const int lines = pick(min_lines, max_lines);
  const int ends = pick(0, 2);  // CR LF, LF, mixed
  std::vector<std::string> made;
  std::string text;
  for (int n = 0; n < lines; ++n) {
    std::string line;
    if (!made.empty() && pick(0, 4) == 0) {
      line =
          made[static_cast<size_t>(pick(0, static_cast<int>(made.size()) - 1))];
      // The same key, a different rest beyond column 60.
      if (line.size() >= 60 && pick(0, 1) == 0) line += "#" + std::to_string(n);
    } else {
      line = prefixes[static_cast<size_t>(
          pick(0, static_cast<int>(prefixes.size()) - 1))];
      for (int i = pick(0, 4); i > 0; --i) {
        line += tail[static_cast<size_t>(
            pick(0, static_cast<int>(tail.size()) - 1))];
      }
    }
    made.push_back(line);
    const bool crlf = ends == 0 || (ends == 2 && pick(0, 1) == 0);
    text += line + (crlf ? "\r\n" : "\n");
  }
  if (pick(0, 3) == 0) {
    text = MakeStretches(text, pick(1, 6), static_cast<unsigned>(seed));
  }
  // A last line without its line end.
  if (!text.empty() && pick(0, 3) == 0) {
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
  }
  return text;
}

// The seeds of a campaign: MM_SORT_SEED=<seed> replays one, else seeds 1 to
// `count`.
inline std::vector<uint64_t> CampaignSeeds(uint64_t count) {
  std::vector<uint64_t> seeds;
  if (const char* replay = std::getenv("MM_SORT_SEED")) {
    seeds.push_back(std::strtoull(replay, nullptr, 10));
  } else {
    for (uint64_t seed = 1; seed <= count; ++seed) seeds.push_back(seed);
  }
  return seeds;
}

// SortFile in a scratch folder, its result checked against the reference.
class ExternalSortTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }

  // Sorts text with the given buffer; checks the result against the
  // reference and that only input and output are left in the folder.
  void ExpectSorted(const std::string& text, size_t buffer_bytes,
                    const std::string& what) {
    qs_test::WriteFile(dir_.File("IN.TXT"), text);
    std::string error;
    ASSERT_TRUE(qs::SortFile(dir_.File("IN.TXT"), dir_.File("OUT.SRT"),
                             buffer_bytes, &error))
        << what << ": " << error;
    // Large files: name the first difference rather than print them.
    const std::string sorted = qs_test::ReadFile(dir_.File("OUT.SRT"));
    const std::string expected = qs_test::ReferenceSort(text);
    if (sorted != expected) {
      const auto [at, ignored] = std::mismatch(
          sorted.begin(), sorted.end(), expected.begin(), expected.end());
      ADD_FAILURE() << what << ": " << sorted.size() << " bytes instead of "
                    << expected.size() << ", first difference at byte "
                    << (at - sorted.begin());
    }
    EXPECT_EQ(dir_.Names(), (std::set<std::string>{"IN.TXT", "OUT.SRT"}))
        << what;
  }

  qs_test::ScratchDir dir_;
};

}  // namespace qs_test

#endif  // QSORT_TESTS_QSORT_TEST_SUPPORT_H_
