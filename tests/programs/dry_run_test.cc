// A dry run changes nothing at all in a database folder, also when the
// folder holds what interrupted runs leave behind: every entry keeps its
// name, kind, bytes, mode, times, inode and links, and the folder itself
// its modification time (a file made and removed again would move it).
#include "platform/dry_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "shell/batch_run.h"
#include "sorter/ordl_profile.h"
#include "tests/programs/batch_test_support.h"

namespace shell {
namespace {

using batch_testing::CaughtStream;
using testing_support::ParameterFileText;
using testing_support::ScratchDirectory;

// One entry of a folder as far as anything could change it; reading the
// bytes is left to the comparison, so that the access times stay out.
struct Entry {
  std::string kind;  // "file", "folder" or "link to <target>"
  std::string bytes;
  mode_t mode = 0;
  ino_t inode = 0;
  nlink_t links = 0;
  off_t size = 0;
  timespec modified = {};
  timespec changed = {};

  bool operator==(const Entry& other) const {
    return kind == other.kind && bytes == other.bytes && mode == other.mode &&
           inode == other.inode && links == other.links && size == other.size &&
           modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << e.kind << " mode " << std::oct << e.mode << std::dec << " inode "
            << e.inode << " links " << e.links << " size " << e.size
            << " modified " << e.modified.tv_sec << "." << e.modified.tv_nsec
            << " changed " << e.changed.tv_sec << "." << e.changed.tv_nsec;
}

// `folder` itself (as ".") and everything below it, links not followed.
std::map<std::string, Entry> Snapshot(const std::string& folder) {
  std::map<std::string, Entry> entries;
  auto add = [&](const std::filesystem::path& path, const std::string& name) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    Entry& e = entries[name];
    e.mode = st.st_mode;
    e.inode = st.st_ino;
    e.links = st.st_nlink;
    e.size = st.st_size;
    e.modified = st.st_mtim;
    e.changed = st.st_ctim;
    if (S_ISLNK(st.st_mode)) {
      e.kind = "link to " + std::filesystem::read_symlink(path).string();
    } else if (S_ISDIR(st.st_mode)) {
      e.kind = "folder";
    } else {
      e.kind = "file";
      std::ifstream in(path, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      e.bytes = bytes.str();
    }
  };
  add(folder, ".");
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(folder)) {
    add(entry.path(), entry.path().lexically_relative(folder).string());
  }
  return entries;
}

void ExpectUnchanged(const std::map<std::string, Entry>& before,
                     const std::map<std::string, Entry>& after,
                     const std::string& folder) {
  for (const auto& [name, entry] : before) {
    const auto found = after.find(name);
    if (found == after.end()) {
      ADD_FAILURE() << folder << "/" << name << " went away";
    } else {
      EXPECT_EQ(found->second, entry) << folder << "/" << name;
    }
  }
  for (const auto& [name, entry] : after) {
    EXPECT_TRUE(before.count(name)) << folder << "/" << name << " was made";
  }
}

struct ProgramCase {
  const char* name;
  const ProgramProfile& (*profile)();
  std::vector<std::string> options;
};

const ProgramCase kPrograms[] = {
    {"RBRX", catclean::RbrxProfile, {"Y", "Y", "Y", "Y", "Y", "Y", "Y", "Y"}},
    {"ORDL",
     sorter::OrdlProfile,
     {"Y", "Y", "Y", "N", "Y", "Y", "!#             "}},
};

// The databases of the run, with what interrupted runs leave in them: the
// INDEX.NEW of a run stopped while writing it, the empty placeholder of
// slot 0, a backup slot that is a second link of the live index (a swap
// killed before its rename), the copy of a swap without hard links, older
// backups to rotate, work files, and a database whose INDEX.MME is a
// symbolic link into a folder of its own, where a run replaces the index.
void PrepareFolder(const ScratchDirectory& dir, const ProgramCase& c,
                   const std::string& code) {
  batch_testing::WriteDatabases(dir);
  dir.Write(std::string(c.profile().parameter_file),
            ParameterFileText(c.options, ".\\",
                              {"RECIPES\\", "DESSERTS\\", "LINKED\\"}));
  dir.Write("RECIPES/INDEX.NEW", "half a new index");
  dir.Write("RECIPES/INDEXOLD." + code + "0", "");
  dir.Write("RECIPES/INDEXOLD." + code + "1", "an older backup");
  dir.Write("RECIPES/TMP001.TXT", "a work file\r\n");
  dir.Write("RECIPES/TMP001.SRT", "a sorted work file\r\n");
  ASSERT_EQ(link((dir.path() + "/DESSERTS/INDEX.MME").c_str(),
                 (dir.path() + "/DESSERTS/INDEXOLD." + code + "0").c_str()),
            0);
  dir.Write("DESSERTS/INDEXOLD." + code + "_", "a copy cut short");
  chmod((dir.path() + "/DESSERTS/INDEX.MME").c_str(), 0640);
  dir.MakeDirectory("LINKED");
  dir.MakeDirectory("STORE");
  dir.Write("STORE/INDEX.MME", dir.Read("RECIPES/INDEX.MME"));
  dir.Write("STORE/INDEX.NEW", "");
  std::filesystem::copy_file(dir.path() + "/RECIPES/CATFILE.MME",
                             dir.path() + "/LINKED/CATFILE.MME");
  std::filesystem::create_symlink("../STORE/INDEX.MME",
                                  dir.path() + "/LINKED/INDEX.MME");
}

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class DryRunTest : public testing::TestWithParam<ProgramCase> {
 protected:
  void SetUp() override { batch_testing::PutProgramsOnPath(); }
  void TearDown() override { platform::EndDryRun(); }
};

TEST_P(DryRunTest, ChangesNothingAtAllInADatabaseFolder) {
  const ProgramCase& c = GetParam();
  const std::string code(c.profile().backup_code);
  ScratchDirectory dir;
  PrepareFolder(dir, c, code);
  const char* const kFolders[] = {"RECIPES", "DESSERTS", "LINKED", "STORE"};
  std::map<std::string, std::map<std::string, Entry>> before;
  for (const char* folder : kFolders) before[folder] = Snapshot(folder);
  // Past the tick of the file system's coarse clock, so that any time set
  // by the run differs from the times taken now.
  usleep(20000);

  CaughtStream out, err;
  platform::SetDryRun(true);
  ASSERT_EQ(RunBatch(c.profile(), out.file(), err.file()), 0) << err.Text();
  platform::EndDryRun();
  EXPECT_NE(out.Text().find("This was a dry run: no database was changed."),
            std::string::npos)
      << out.Text();
  for (const char* folder : kFolders) {
    ExpectUnchanged(before[folder], Snapshot(folder), folder);
  }

  // The leftovers are ones a run does touch: the same run for real changes
  // every folder but the one of the symbolic link, whose index is replaced
  // where the link leads.
  CaughtStream real_out, real_err;
  ASSERT_EQ(RunBatch(c.profile(), real_out.file(), real_err.file()), 0)
      << real_err.Text();
  for (const char* folder : kFolders) {
    if (std::string(folder) == "LINKED") {
      EXPECT_EQ(Snapshot(folder), before[folder]);
    } else {
      EXPECT_NE(Snapshot(folder), before[folder]) << folder;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, DryRunTest, testing::ValuesIn(kPrograms),
                         [](const auto& program) {
                           return program.param.name;
                         });

}  // namespace
}  // namespace shell
