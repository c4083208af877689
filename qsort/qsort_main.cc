// QSORT INPUT OUTPUT: sorts the lines of a work file by columns 1 to 60.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qsort/buffer_setting.h"
#include "qsort/external_sort.h"
#include "qsort/temp_file.h"

namespace {

constexpr char kUsageLine[] =
    "QSORT: usage: QSORT INPUT OUTPUT (QSORT --help tells more)\n";

constexpr char kHelp[] =
    "Usage: QSORT INPUT OUTPUT\n"
    "Sorts the text lines of INPUT into OUTPUT in ascending order of the\n"
    "unsigned byte values of columns 1 to 60 (the line without its line\n"
    "end; a shorter line sorts before the lines it begins). Lines with\n"
    "equal columns 1 to 60 keep their input order. Lines end in CR LF or\n"
    "LF and are written unchanged; a last line without one gets CR LF.\n"
    "OUTPUT is replaced only when the sort succeeds; on failure no OUTPUT\n"
    "is left, and the exit status is not 0.\n"
    "\n"
    "Memory: QSORT_BUFFER_MB sets the sort buffer in whole MiB (default\n"
    "64, 1 to 4095). Larger input is sorted in runs kept in temporary\n"
    "files beside OUTPUT and merged.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "QSORT: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("QSORT 1.60");
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsageLine, stderr);
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  std::string error;
  const size_t buffer_bytes =
      qs::BufferBytes(std::getenv("QSORT_BUFFER_MB"), &error);
  if (buffer_bytes == 0) {
    qs::RemoveStaleOutput(input, output);
    return Fail(error);
  }
  qs::InstallSignalCleanup();
  if (!qs::SortFile(input, output, buffer_bytes, &error)) return Fail(error);
  return 0;
}
