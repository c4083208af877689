// mm-ptydrive: one program's whole run on a pseudo-terminal, measured, for
// the benchmarks and for profiling one run by hand. Not installed.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_drive.h"

namespace {

constexpr char kUsage[] =
    R"(Usage: mm-ptydrive [OPTIONS] [--] DIRECTORY COMMAND [ARGUMENT...]

Runs COMMAND in DIRECTORY on an 80x25 pseudo-terminal (TERM=xterm when
unset, the rest of the environment passed on) and types what a user types:
a space at "Press any key", F5 at "Please enter the paths" (the paths come
from the parameter file in DIRECTORY), Enter at "Please fill in the
following parameters", each once its screen shows. Relative paths in
COMMAND are taken from DIRECTORY.

Prints one JSON object on stdout: wall (start to exit), screens (start to
the Enter), processing (the Enter to the exit), in seconds of a monotonic
clock; bytes (everything read from the terminal), processing_bytes (of
which after the Enter); own_peak_kib (the program's own VmHWM, read every
2 ms while it runs); maxrss_kib, user, sys (from wait4, the children it
waited for included); status (exit status, or 128 + signal); final_screen
(the last screen as text).

Exits 1, with the reason and the screen on stderr, when the program ended
before the Enter, exited with a status other than 0, did not show "has been
active for" at the end (unless --nopaint), or a timeout ran out.

Options:
  --nopaint             make the terminal 79x24 at the first output after
                        the Enter, so the program paints nothing more; the
                        final screen is then the one at the Enter
  --screen-timeout S    seconds for each screen to show (default 30)
  --timeout S           seconds for the whole run (default 900)
  --help                this text

A profile of one run: words before the program are just more of COMMAND,
  mm-ptydrive RUN_DIR perf record -g -o /tmp/rbrx.data -- /path/to/RBRX
(own_peak_kib is then perf's own).
)";

// The problem is printed before the long text. The result 2 keeps a mistyped command line apart
// from 1, a run that does not count.
int Usage(const char* problem) {
  std::fprintf(stderr, "mm-ptydrive: %s\n%s", problem, kUsage);
  return 2;
}

bool ParseSeconds(const char* text, double* seconds) {
  char* end = nullptr;
  *seconds = std::strtod(text, &end);
  // strtod leaves end at the first character it could not take, so "2.5" passes, "30s" stops at
  // the s and an empty word leaves end at text. The comparison also refuses 0, negative numbers
  // and NaN.
  return end != text && *end == '\0' && *seconds > 0;
}

// `text` as a JSON string: quotes, backslashes and control bytes escaped,
// UTF-8 as it is.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A time that was never taken prints as null, not 0, so it cannot pass for a very short one. Plain
// doubles such as wall convert to a set optional and share the format: 1.5 gives 1.500000.
std::string JsonSeconds(std::optional<double> seconds) {
  if (!seconds) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", *seconds);
  return text;
}

void PrintFigures(const testing_support::DriveResult& r) {
  // The strings are temporaries that live until printf returns, so their c_str pointers hold for
  // the whole call. The arguments must keep the order of the names in the format.
  std::printf(
      "{\"wall\": %s, \"screens\": %s, \"processing\": %s, \"bytes\": %lld, "
      "\"processing_bytes\": %lld, \"own_peak_kib\": %s, "
      "\"maxrss_kib\": %lld, \"user\": %s, \"sys\": %s, \"status\": %d, "
      "\"final_screen\": %s}\n",
      JsonSeconds(r.wall).c_str(), JsonSeconds(r.screens).c_str(),
      JsonSeconds(r.processing).c_str(), r.bytes, r.processing_bytes,
      r.own_peak_kib ? std::to_string(*r.own_peak_kib).c_str() : "null",
      r.maxrss_kib, JsonSeconds(r.user).c_str(), JsonSeconds(r.sys).c_str(),
      r.status, JsonString(r.final_screen).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  testing_support::DriveOptions options;
  int next = 1;
  // Stops at the first word without a leading dash, the directory, so the options of the command
  // itself are not taken for ours.
  for (; next < argc && argv[next][0] == '-'; ++next) {
    const std::string_view option = argv[next];
    if (option == "--") {
      // break skips the loop's own ++next, so -- is stepped past here.
      ++next;
      break;
    }
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option == "--nopaint") {
      options.nopaint = true;
    } else if (option == "--screen-timeout" || option == "--timeout") {
      double* seconds = option == "--timeout" ? &options.run_seconds
                                              : &options.screen_seconds;
      // The bound is tested before ++next moves to the value; the loop's ++next then moves past
      // it.
      if (next + 1 >= argc || !ParseSeconds(argv[++next], seconds)) {
        return Usage("a timeout takes a number of seconds above 0");
      }
    } else {
      return Usage(("unknown option " + std::string(option)).c_str());
    }
  }
  // For "--nopaint DIR PROG" argc is 4 and next is 2, which leaves just the two words needed. This
  // also guarantees that command[0] exists below.
  if (argc - next < 2) return Usage("a directory and a command are needed");
  const std::string directory = argv[next];
  const std::vector<std::string> command(argv + next + 1, argv + argc);

  const testing_support::DriveResult result =
      testing_support::Drive(command, directory, options);
  // stdout stays empty for a run that does not count, so its figures cannot be collected by
  // mistake.
  if (!result.failure.empty()) {
    std::fprintf(stderr, "%s: %s; screen:\n%s\n", command[0].c_str(),
                 result.failure.c_str(), result.final_screen.c_str());
    return 1;
  }
  PrintFigures(result);
  return 0;
}
