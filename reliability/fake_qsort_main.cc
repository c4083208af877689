// A stand-in for QSORT that the campaigns put in the programs' way: it
// fails, lies or writes arbitrary bytes as MM_FAKE_QSORT says, and runs
// the real QSORT when that is unset, so one folder serves every test.
//
//   (unset), pass  the real QSORT
//   fail           a message on standard error, exit 1, no output file
//   crash          killed by SIGSEGV before writing anything
//   half           half the sorted lines, then exit 1
//   silent         exit 0, no output file
//   drop           the sorted lines but the last, exit 0 (a sort that lies)
//   copy:PATH      the bytes of PATH as the output, exit 0
//   first-only     the real QSORT the first time in a folder, then fail
//   full-disk      the real QSORT on a disk filled to the last byte first
//                  (only where the current folder is a small tmpfs)
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool WriteAll(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The CR LF lines of the input in the order QSORT gives them.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && i < lines.size(); ++i) {
    text += lines[i] + "\r\n";
  }
  return text;
}

// Fills the current folder's file system, when it is a tmpfs of a test
// (a few megabytes): never a disk anyone else uses.
bool FillTheDisk() {
  struct statfs fs;
  if (statfs(".", &fs) != 0 || fs.f_type != TMPFS_MAGIC ||
      static_cast<unsigned long long>(fs.f_blocks) * fs.f_bsize >
          (64ull << 20)) {
    return false;
  }
  const int fd = open("QSORT.FILL", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  static const char block[4096] = {};
  while (write(fd, block, sizeof block) > 0) {
  }
  while (write(fd, block, 1) > 0) {
  }
  close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const char* mode_text = std::getenv("MM_FAKE_QSORT");
  const std::string mode = mode_text ? mode_text : "pass";
  if (mode == "first-only") {
    // The calls are counted in the current folder, where the program runs.
    std::ifstream calls_in("QSORT.CALLS");
    int calls = 0;
    calls_in >> calls;
    std::ofstream("QSORT.CALLS", std::ios::trunc) << calls + 1;
    if (calls > 0) {
      std::fputs("QSORT: the disk is not ready\n", stderr);
      return 1;
    }
  }
  if (mode == "full-disk" && !FillTheDisk()) {
    std::fputs("QSORT: full-disk is only for a small tmpfs\n", stderr);
    return 1;
  }
  if (mode == "pass" || mode == "first-only" || mode == "full-disk") {
    execv(MM_REAL_QSORT, argv);
    std::perror("QSORT");
    return 127;
  }
  if (mode == "fail") {
    std::fputs("QSORT: not enough memory to sort\n", stderr);
    return 1;
  }
  if (mode == "crash") raise(SIGSEGV);
  if (mode == "silent") return 0;
  if (mode.rfind("copy:", 0) == 0) {
    return WriteAll(argv[2], ReadAll(mode.c_str() + 5)) ? 0 : 1;
  }
  const std::vector<std::string> lines = SortedLines(ReadAll(argv[1]));
  if (mode == "half") {
    WriteAll(argv[2], Joined(lines, lines.size() / 2));
    return 1;
  }
  if (mode == "drop") {
    WriteAll(argv[2], Joined(lines, lines.empty() ? 0 : lines.size() - 1));
    return 0;
  }
  std::fprintf(stderr, "QSORT: unknown MM_FAKE_QSORT mode %s\n", mode.c_str());
  return 2;
}
