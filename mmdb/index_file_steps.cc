#include "mmdb/index_file_steps.h"

#include "mmdb/index_swap.h"
#include "platform/atomic_replace.h"
#include "platform/dry_run.h"
#include "platform/interrupt_cleanup.h"

namespace mmdb {
namespace {

bool FreshIndexPath(const std::string& folder, std::string* path) {
  *path = folder + "INDEX.NEW";
  return true;
}

std::string SwapInFreshIndex(const std::string&, const std::string& folder,
                             const std::string& backup_name) {
  SwapOutcome outcome;
  const bool live =
      ReplaceIndexWith(folder, "INDEX.NEW", backup_name, &outcome);
  // Ends the removal on interrupt that OpenNewIndex asked for under this name, whether or not the
  // swap succeeded.
  platform::KeepOnInterrupt(folder + "INDEX.NEW");
  // Both tests count: with no INDEX.MME left to keep, the swap succeeds yet kept_backup stays
  // false, and the caller gets "".
  return live && outcome.kept_backup ? backup_name : "";
}

// Zero is the success code, so callers carry on as if the step were done.
int LeaveAlone(std::string_view) { return 0; }
int LeaveAlone(std::string_view, std::string_view) { return 0; }

bool ScratchIndexPath(const std::string& folder, std::string* path) {
  return platform::NewScratchFile(folder + "INDEX.NEW", path);
}

// Nothing is renamed; what the run reads of this index from now on is the
// new one, as after a real swap, by either name of its folder.
std::string StandInForLiveIndex(const std::string& directory,
                                const std::string& folder, const std::string&) {
  platform::StandIn(directory + "INDEX.MME", folder + "INDEX.NEW");
  platform::StandIn(folder + "INDEX.MME", folder + "INDEX.NEW");
  return "";
}

constexpr IndexFileSteps kRealSteps = {
    .remove_file = platform::RemoveFile,
    .rename_no_replace = platform::RenameNoReplace,
    .create_empty_file = platform::CreateEmptyFile,
    .new_index_path = FreshIndexPath,
    .put_in_place = SwapInFreshIndex,
    .old_index_retires = true,
};

constexpr IndexFileSteps kDrySteps = {
    .remove_file = LeaveAlone,
    .rename_no_replace = LeaveAlone,
    .create_empty_file = LeaveAlone,
    .new_index_path = ScratchIndexPath,
    .put_in_place = StandInForLiveIndex,
    .old_index_retires = false,
};

}  // namespace

const IndexFileSteps& RealIndexSteps() { return kRealSteps; }
const IndexFileSteps& DryIndexSteps() { return kDrySteps; }

std::string LiveIndexPath(const std::string& directory) {
  return platform::StandInFor(directory + "INDEX.MME");
}

}  // namespace mmdb
