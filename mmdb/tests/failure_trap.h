// The failure handler of the database files' tests: it ends the failing
// operation by throwing what was reported, the DOS code and the file it was
// about, as the programs' error trap ends their run with a report; so a
// test of the database files checks the code and the file named, and the
// screens stay the shell's to test.
#ifndef MMDB_TESTS_FAILURE_TRAP_H_
#define MMDB_TESTS_FAILURE_TRAP_H_

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/failure.h"
#include "tests/support/file_faults.h"

namespace mmdb_testing {

struct ReportedFailure {
  int code;
  std::string subject;
  std::string reason;
};

inline void PrintTo(const ReportedFailure& failure, std::ostream* out) {
  *out << failure.code << " (" << failure.subject << ": " << failure.reason
       << ")";
}

// Installed while it lives; a failure reported meanwhile throws.
class FailureTrap {
 public:
  FailureTrap() { platform::SetFailureHandler(Throw); }
  ~FailureTrap() { platform::SetFailureHandler(nullptr); }
  FailureTrap(const FailureTrap&) = delete;
  FailureTrap& operator=(const FailureTrap&) = delete;

 private:
  [[noreturn]] static void Throw(int code) {
    const platform::FailureContext& context = platform::CurrentFailureContext();
    throw ReportedFailure{code, context.subject, context.reason};
  }
};

// The failure `body` ended in; none when it ran to its end.
inline std::optional<ReportedFailure> FailureOf(
    const std::function<void()>& body) {
  try {
    body();
  } catch (const ReportedFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

// testing_support::KilledInChild for a body under the trap: a failure ends
// the child as an error report ends a program, and fails the test.
inline bool KilledInChild(const std::function<void()>& body,
                          const std::string& what) {
  return testing_support::KilledInChild(
      [&body] {
        if (std::optional<ReportedFailure> failure = FailureOf(body)) {
          std::fprintf(stderr, "failure %d: %s: %s\n", failure->code,
                       failure->subject.c_str(), failure->reason.c_str());
          _exit(3);
        }
      },
      what);
}

}  // namespace mmdb_testing

#endif  // MMDB_TESTS_FAILURE_TRAP_H_
