// mm-qsort-timer: stands in for QSORT in the benchmarks' program folder and
// times the real one, QSORT.real beside it, for the run that started it.
//
// It appends "START END STATUS INPUT_BYTES" (seconds) to $BENCH_QSORT_LOG,
// and, when $BENCH_CAPTURE names no file yet, keeps the first work file
// there (a hard link, or a copy across file systems). The programs' arguments,
// environment and open files reach the real QSORT unchanged.
//
// A shell script did this before, at about 10 ms a sort, which the benchmark
// counted as the programs' own time; this costs about one process start.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

namespace {

double Now() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The file name beside this program's own; plain C, so that the program
// starts without loading the C++ library.
void BesideMe(const char* name, char* path, size_t size) {
  const ssize_t n = readlink("/proc/self/exe", path, size - 1);
  path[n > 0 ? n : 0] = '\0';
  char* slash = std::strrchr(path, '/');
  const size_t dir = slash == nullptr ? 0 : slash + 1 - path;
  std::snprintf(path + dir, size - dir, "%s", name);
}

bool CopyFile(const char* from, const char* to) {
  const int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = out >= 0;
  char buffer[1 << 16];
  while (ok) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = write(out, buffer, static_cast<size_t>(n)) == n;
  }
  close(in);
  if (out >= 0) close(out);
  return ok;
}

void Capture(const char* input) {
  const char* capture = std::getenv("BENCH_CAPTURE");
  if (capture == nullptr || *capture == '\0' || input == nullptr) return;
  struct stat s;
  if (stat(capture, &s) == 0) return;
  if (link(input, capture) != 0) CopyFile(input, capture);
}

}  // namespace

int main(int argc, char** argv) {
  const double start = Now();
  const char* input = argc > 1 ? argv[1] : nullptr;
  struct stat s;
  const long long size =
      input != nullptr && stat(input, &s) == 0 ? s.st_size : 0;
  Capture(input);
  char real[4096];
  BesideMe("QSORT.real", real, sizeof real);
  argv[0] = real;
  pid_t child;
  const int spawn_error =
      posix_spawn(&child, real, nullptr, nullptr, argv, environ);
  int status = 127;
  if (spawn_error != 0) {
    std::fprintf(stderr, "mm-qsort-timer: cannot start %s: %s\n", real,
                 std::strerror(spawn_error));
  } else {
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status)
                                    : 128 + WTERMSIG(wait_status);
  }
  const double end = Now();
  const char* log = std::getenv("BENCH_QSORT_LOG");
  if (log != nullptr && *log != '\0') {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%.6f %.6f %d %lld\n", start, end, status, size);
      std::fclose(f);
    }
  }
  return status;
}
