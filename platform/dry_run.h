// The dry run: a run that does all its work and writes all its reports but
// changes no database. The code that creates, renames and removes index
// files asks DryRun() and leaves those steps out; the new index goes to a
// scratch file outside the database, and from the moment it would have
// become the live index, reading that database's index reads the scratch
// file, so what a run reads after a swap is what the real run would read.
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

// From now on `dos_path` stands for a file, not yet made, in a private
// temporary folder. Returns false (nothing diverted) when no scratch folder
// could be made, after reporting why (TMPDIR named).
bool DivertToScratch(std::string_view dos_path);
// From now on `dos_path` stands for the file `to_dos_path` stands for.
void Divert(std::string_view dos_path, std::string_view to_dos_path);

// The file a resolved path is diverted to, or nullptr. Used by the path
// resolution, so every open, size and probe sees the diversions.
const std::string* DivertedPath(const std::string& linux_path);

// Forgets every diversion and removes the scratch files.
void EndDryRun();

}  // namespace platform

#endif  // PLATFORM_DRY_RUN_H_
