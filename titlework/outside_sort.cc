#include "titlework/outside_sort.h"

#include <cerrno>
#include <string>

#include "platform/atomic_replace.h"
#include "platform/child_process.h"
#include "platform/dos_file.h"
#include "platform/failure.h"
#include "platform/interrupt_cleanup.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/state.h"

namespace titlework {
namespace {

constexpr size_t kLineWidth = 79;

// The code of a failed sort. Its one line ends in the system's reason, as
// every line of QSORT does; a reason the error table has a code for (a
// full disk above all) gets that code, any other the sort's own 53.
int SortFailureCode(const std::string& message) {
  for (int err :
       {ENOSPC, EDQUOT, EFBIG, EIO, EACCES, EROFS, EMFILE, ENFILE, ENOMEM}) {
    if (message.ends_with(": " + platform::SystemReason(err))) {
      return platform::DosErrorFromErrno(err, false);
    }
  }
  return platform::kErrFileNotFound;
}

}  // namespace

void RemoveWorkFilesOnInterrupt() {
  platform::RemoveOnInterrupt(kWorkFile);
  platform::RemoveOnInterrupt(kSortedWorkFile);
}

void ShowSortingScreen(long long count) {
  shell::PlainHeader();
  platform::PrintLine("");
  platform::PrintLine("Sorting " + platform::FormatWithCommas(count) +
                      " titles in the work file...");
  platform::Locate(17, 1);
  platform::PrintLine(
      "Please note that the above sort program is shareware. If you continue "
      "to ");
  platform::PrintLine(
      "use it please consider registering the sort program with the author. "
      "The ");
  platform::PrintLine("authors of " + std::string(shell::Profile().long_name) +
                      " have attempted to come up with an algorythm which is ");
  platform::PrintLine("acceptable, but ours takes 50 times longer to process!");
}

void RunOutsideSort(long long count) {
  // The sorted file has the same name for every database of a run: one left
  // by an earlier sort must be gone before this one, or a sort that fails
  // would leave the re-sort reading another database's records.
  // Whatever is there goes, a FIFO or a link too: the sort would write
  // into it, or wait for a reader that is this program, forever.
  if (!platform::RemoveLeftover(kSortedWorkFile)) return;
  ShowSortingScreen(count);

  platform::Locate(6, 1);
  std::string message;
  int status =
      platform::RunProgram("QSORT", {kWorkFile, kSortedWorkFile}, &message);
  if (!message.empty()) {
    shell::PrintAt(6, 1, message.substr(0, kLineWidth),
                   shell::ColorPair::kNormal);
  }
  if (status != 0 || !platform::FileExists(kSortedWorkFile)) {
    // What a failed sort leaves is no sorted file; the run ends here,
    // before any database is touched.
    if (status != 0) platform::RemoveFile(kSortedWorkFile);
    platform::RemoveFile(kWorkFile);
    // The error report names the sort program's own complaint.
    if (!message.empty()) {
      platform::ReportFailure(SortFailureCode(message), "", message);
    } else if (status != 0) {
      platform::ReportFailure(platform::kErrFileNotFound, "QSORT",
                              "ended with status " + std::to_string(status));
    } else {
      platform::ReportFailure(platform::kErrFileNotFound, kSortedWorkFile,
                              "QSORT did not write it");
    }
    return;
  }
  platform::DeleteFile(kWorkFile);
  shell::PlainHeader();
}

}  // namespace titlework
