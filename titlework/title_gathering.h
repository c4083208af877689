// The work file a titles list is sorted from: one line per recipe of every
// listed database, in the layout of work_file_line.h, each keyed by the
// program's own key of its title. ORDL and TWNL gather the same way.
#ifndef TITLEWORK_TITLE_GATHERING_H_
#define TITLEWORK_TITLE_GATHERING_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace titlework {

using TitleKeyFunction =
    std::function<void(std::string_view title, std::string* key)>;

// Creates TMP001.TXT anew and appends the lines of every database, showing
// the progress; recipes flagged for deletion only when `include_flagged`.
// Returns the number of lines written.
int32_t GatherTitles(const TitleKeyFunction& key_of, bool include_flagged);

// "Building work file from Database File ##:" and the index being read, on
// rows 6 and 7.
void AnnounceDatabase(const std::string& directory, int number);

}  // namespace titlework

#endif  // TITLEWORK_TITLE_GATHERING_H_
