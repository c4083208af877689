// The dry run: a run that does all its work and writes all its reports but
// changes no database. Its run hands the index steps a table of dry steps
// (mmdb/index_file_steps.h), which leave the database folders alone: the
// new index goes to a scratch file here, and from the moment it would have
// become the live index it stands in for that database's index, so what a
// run reads after a swap is what the real run would read.
#ifndef PLATFORM_DRY_RUN_H_
#define PLATFORM_DRY_RUN_H_

#include <string>
#include <string_view>

namespace platform {

void SetDryRun(bool on);
bool DryRun();

// Starts a dry run of the program: first removes the scratch folders of
// dry runs that ended without removing their own (killed outright), then
// makes this run's, which an interrupt takes along. False, with *error
// naming TMPDIR and the reason, when no scratch folder can be made there.
bool StartDryRun(std::string* error);

// A new file name in the scratch folder, for a file the dry run writes in
// place of `dos_path`, which from now on stands for it (see StandInFor).
// False, after reporting why (TMPDIR named), when no scratch folder could
// be made.
bool NewScratchFile(std::string_view dos_path, std::string* scratch_path);
// From now on `dos_path` stands for what `to_dos_path` stands for.
void StandIn(std::string_view dos_path, std::string_view to_dos_path);
// The file that stands in for `dos_path` (a Linux path in the scratch
// folder), or `dos_path` itself.
std::string StandInFor(std::string_view dos_path);

// Forgets every stand-in and removes the scratch files.
void EndDryRun();

}  // namespace platform

#endif  // PLATFORM_DRY_RUN_H_
