// Backup notices that write down what the backup steps tell, one line a
// notice, so a test compares what the screen would be told with what it
// should be told.
#ifndef MMDB_TESTS_BACKUP_NOTICE_LOG_H_
#define MMDB_TESTS_BACKUP_NOTICE_LOG_H_

#include <string>
#include <vector>

#include "mmdb/index_backup.h"

namespace mmdb_testing {

class BackupNoticeLog {
 public:
  // Notices that write into this log, which must outlive them.
  mmdb::BackupNotices Notices() {
    mmdb::BackupNotices notices;
    notices.renamed_into = [this](int slot) {
      lines_.push_back("renamed into " + std::to_string(slot));
    };
    notices.name_chosen = [this](const std::string& name, int oldest_slot) {
      lines_.push_back("chosen " + name + ", oldest " +
                       std::to_string(oldest_slot));
    };
    notices.new_index_begun = [this](const std::string& name) {
      lines_.push_back("begun " + name);
    };
    notices.limit_reached = [this] { lines_.push_back("limit reached"); };
    return notices;
  }
  const std::vector<std::string>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace mmdb_testing

#endif  // MMDB_TESTS_BACKUP_NOTICE_LOG_H_
