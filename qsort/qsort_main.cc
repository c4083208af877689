// QSORT INPUT OUTPUT: sorts the lines of a work file by columns 1 to 60.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qsort/buffer_setting.h"
#include "qsort/external_sort.h"
#include "qsort/temp_file.h"

namespace {

// The limits stated here are enforced elsewhere, so a change there needs one here. The top of 4095
// MiB is 4293918720 bytes, just within the 4 GiB - 1 that the 32-bit line offsets of RunBuffer
// allow.
constexpr char kHelp[] =
    "Usage: QSORT [--] INPUT OUTPUT\n"
    "  or:  QSORT --help | --version\n"
    "Sorts the text lines of INPUT into OUTPUT in ascending order of the\n"
    "unsigned byte values of columns 1 to 60 (the line without its line\n"
    "end; a shorter line sorts before the lines it begins). Lines with\n"
    "equal columns 1 to 60 keep their input order. Lines end in CR LF or\n"
    "LF and are written unchanged; a last line without one gets CR LF.\n"
    "INPUT - is standard input, OUTPUT - standard output.\n"
    "\n"
    "A file OUTPUT (or the file a link OUTPUT points at) is replaced only\n"
    "when the sort succeeds, keeping its mode; on failure no OUTPUT is left,\n"
    "and the exit status is not 0. A FIFO or a device is written in place.\n"
    "\n"
    "Memory: QSORT_BUFFER_MB sets the sort buffer in whole MiB (default\n"
    "64, 1 to 4095); QSORT takes that and about 8 MiB more. Larger input\n"
    "is sorted in runs kept in temporary files beside OUTPUT and merged.\n"
    "\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "  --             end of options: the next two arguments are files\n";

constexpr char kVersion[] =
    "QSORT 1.60\n"
    "Copyright (c) 2026 the Rubrix, Ordelle and Twinlo authors\n"
    "Free software under the MIT licence: you may change it and pass it on.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Reports on standard error, as standard output may be carrying the sorted lines. The returned 1
// is the exit status, so main can return the call itself.
int Fail(const std::string& message) {
  std::fprintf(stderr, "QSORT: %s\n", message.c_str());
  return 1;
}

// Status 2 lets a script tell a wrong command line from a sort that failed with 1.
int BadArguments(const std::string& message) {
  std::fprintf(stderr, "QSORT: %s\nTry 'QSORT --help'.\n", message.c_str());
  return 2;
}

// Prints text to standard output; a failed write (a full disk, a closed
// pipe) is an error, not a silent success.
int Show(const char* text) {
  // Cleared so that a value left by an earlier call is not reported; if the failure sets none, EIO
  // stands in below.
  errno = 0;
  std::fputs(text, stdout);
  // The flush brings out a write error while it can still change the exit status; ferror also
  // catches one that fputs met before it.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return Fail(std::string("cannot write to standard output: ") +
                std::strerror(errno != 0 ? errno : EIO));
  }
  return 0;
}

bool Is(const char* arg, const char* long_form, const char* short_form) {
  return std::strcmp(arg, long_form) == 0 || std::strcmp(arg, short_form) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Options count only as the first argument, so any later argument is a
  // file name, whatever it begins with.
  int first = 1;
  if (argc > 1) {
    const char* arg = argv[1];
    if (Is(arg, "--help", "-h") || Is(arg, "--version", "-V")) {
      if (argc > 2) return BadArguments(std::string(arg) + " takes no files");
      return Show(Is(arg, "--help", "-h") ? kHelp : kVersion);
    }
    if (std::strcmp(arg, "--") == 0) {
      first = 2;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      // A lone "-" does not get here, as its second character is the terminating zero: it stays a
      // file name, the standard stream.
      return BadArguments(std::string("unknown option '") + arg + "'");
    }
  }
  // For "QSORT -- a b" argc is 4 and first is 2, which gives 2 files; for a bare "QSORT" it is 1 -
  // 1 = 0.
  const int files = argc - first;
  if (files < 2) {
    return BadArguments(files == 0 ? "missing INPUT and OUTPUT"
                                   : "missing OUTPUT after INPUT");
  }
  if (files > 2) {
    return BadArguments(std::string("one file too many: '") + argv[first + 2] +
                        "'");
  }
  const std::string input = argv[first];
  const std::string output = argv[first + 1];
  std::string error;
  // getenv gives null when the variable is not set; a result of 0 means failure, with the reason
  // in error.
  const size_t buffer_bytes =
      qs::BufferBytes(std::getenv("QSORT_BUFFER_MB"), &error);
  if (buffer_bytes == 0) {
    // SortFile is never reached on this path, so the help text's promise that a failure leaves no
    // OUTPUT has to be kept here.
    qs::RemoveStaleOutput(input, output);
    return Fail(error);
  }
  // Must come before SortFile, so that a signal during the sort finds the cleanup already set up.
  qs::InstallSignalCleanup();
  if (!qs::SortFile(input, output, buffer_bytes, &error)) return Fail(error);
  return 0;
}
