/*
 * Checks that killing a program at any chosen file step costs no data, by doing it many times and
 * comparing folders byte for byte. Prepare must succeed before Run: it fills databases_ with the
 * pristine files, records the index a whole run makes from each, and sets the step range in
 * figures_ that Run draws its kill points from. Each trial then rebuilds the run folder, goes
 * through StartAndRun with a kill step, judges what is left with CheckAfterKill, and starts the
 * program again without a kill for CheckFollowUp. Failures are collected by Problem and the
 * counters in figures_, which Summary prints.
 */
#include "reliability/kill_campaign.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "reliability/campaign_setting.h"
#include "reliability/index_check.h"
#include "tests/support/pty_program.h"
#include "tools/database_generator.h"
#include "tools/record_layout.h"

namespace reliability {
namespace {

using testing_support::kEnterKey;
using testing_support::kF5Key;
using testing_support::PtyProgram;

// Limits only the descriptions that Problem keeps; the counters in KillFigures go on counting past
// it.
constexpr size_t kMostProblems = 12;
// Guards against a program that hangs; no run comes near them.
constexpr double kScreenWait = 30;
constexpr double kRunWait = 300;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// With position 0, rfind can match only at the start, so this is a prefix test: INDEXOLD.RX0 and
// INDEXOLD.DL0 both pass, whichever program is being killed.
bool IsBackupName(const std::string& name) {
  return name.rfind("INDEXOLD.", 0) == 0;
}

// A small index of its own, standing for a backup of an earlier run.
std::string EarlierBackup(uint32_t seed) {
  // The contents must differ from seed to seed, because Kept looks for a backup by its bytes: with
  // two equal backups, the loss of one would go unnoticed. Seed 1 passes 10, 11 and 12 to its
  // records, seed 2 passes 20, 21 and 22.
  std::string index(tools::kRecordSize, '\0');
  tools::FillPseudoRandom(&index, 0, tools::kRecordSize, seed);
  for (int n = 0; n < 3; ++n) {
    index += tools::MakeRecord("Earlier Run " + std::to_string(seed), {"Old"},
                               0, seed * 10 + n);
  }
  return index;
}

// Set for a program about to start, which takes it over at its fork.
class ScopedVariable {
 public:
  // Keeps the pointer, not a copy, so the name must outlive the object; the callers pass literals.
  // The destructor removes the variable and does not bring back an earlier value.
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() { unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as empty text, which Prepare relies on to notice a run that
// left no step counts.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

std::string KillFigures::Summary() const {
  std::ostringstream text;
  text << "trials " << trials << ", kills " << kills << ", runs ended before "
       << "their kill " << ran_to_end << ", whole run " << run_seconds
       << " s, kills before file steps " << run_frame_step << " to "
       << run_steps + run_steps / 10 << " of its " << run_steps << "\n";
  text << "losses " << losses << ", incomplete indexes " << broken_indexes
       << ", failed follow-up runs " << failed_follow_ups
       << ", parameter files damaged " << parameter_files_damaged << "\n";
  text << "states seen after a kill (first database / second database):\n";
  for (const auto& [state, count] : states) {
    text << "  " << count << "  " << state << "\n";
  }
  for (const std::string& problem : problems)
    text << "problem: " << problem << "\n";
  return text.str();
}

KillCampaign::KillCampaign(KillProgram program, std::string work, uint64_t seed)
    : program_(std::move(program)), work_(std::move(work)), random_(seed) {}

std::string KillCampaign::RunFolder() const { return work_ + "/run"; }

std::string KillCampaign::ParameterFileText() const {
  std::string text;
  for (const std::string& line : program_.option_lines) text += line + "\r\n";
  text += "OUT\\\r\n";
  for (int entry = 0; entry < 90; ++entry) {
    const bool used = entry < static_cast<int>(databases_.size());
    text += (used ? databases_[entry].name + "\\" : std::string()) + "\r\n";
  }
  return text;
}

// Removes everything first, so that nothing a killed run left behind can reach the next trial.
void KillCampaign::ResetRunFolder() {
  const std::string run = RunFolder();
  std::filesystem::remove_all(run);
  std::filesystem::create_directories(run + "/OUT");
  WriteFile(run + "/" + program_.parameter_file, ParameterFileText());
  for (const Database& db : databases_) {
    WriteFolder(run + "/" + db.name, db.pristine);
  }
}

// kill_step_ still holds the trial's kill during the follow-up run, so a problem found there names
// the kill that led to it. In Prepare it is 0 and no step is printed.
void KillCampaign::Problem(const std::string& what) {
  if (figures_.problems.size() < kMostProblems) {
    figures_.problems.push_back(
        program_.name + ", trial " + std::to_string(figures_.trials) +
        (kill_step_ > 0
             ? " (killed before step " + std::to_string(kill_step_) + ")"
             : "") +
        ": " + what);
  }
}

bool KillCampaign::Prepare(int recipes_per_database) {
  const std::string source = work_ + "/generated";
  for (int k = 1; k <= 2; ++k) {
    Database db;
    db.name = "DB" + std::to_string(k);
    const std::string folder = source + "/" + db.name;
    std::filesystem::create_directories(folder);
    tools::GeneratorOptions options;
    // The database seeds and later the kill steps come from the same generator, so the order of
    // the draws is part of what makes a campaign seed repeatable.
    options.seed = static_cast<uint32_t>(random_());
    options.recipes = recipes_per_database;
    std::string error;
    if (!tools::GenerateDatabase(folder, options, &error)) {
      Problem("mmgen: " + error);
      return false;
    }
    db.pristine = ReadFolder(folder);
    if (k == 1) {
      // Earlier backups of both programs: the rotation must keep each.
      db.pristine["INDEXOLD." + program_.backup_code + "0"] = EarlierBackup(1);
      db.pristine["INDEXOLD." + program_.backup_code + "1"] = EarlierBackup(2);
      // A slot of the other backup series. IsBackupName accepts it too, so both checks demand that
      // this program's rotation leaves its content in the folder.
      db.pristine[program_.backup_code == "RX" ? "INDEXOLD.DL0"
                                               : "INDEXOLD.RX0"] =
          EarlierBackup(3);
    }
    databases_.push_back(std::move(db));
  }
  // Three whole runs: their result is what a kill may leave, their steps
  // the range of the kill points. The steps of a run depend on its input
  // alone; runs that count them differently could not be replayed.
  std::vector<double> lengths;
  for (int attempt = 0; attempt < 3; ++attempt) {
    ResetRunFolder();
    bool killed = false;
    double seconds = 0;
    if (StartAndRun(0, &killed, &seconds) != 0) return false;
    lengths.push_back(seconds);
    int64_t first = 0, all = 0;
    // Both numbers stay 0 when the count file is missing or empty, and the first is 0 when the run
    // frame was never reached. Neither may pass, as a kill step of 0 means no kill.
    std::istringstream(ReadFile(StepCountFile())) >> first >> all;
    if (first <= 0 || all < first) {
      Problem("a whole run counted no steps: " + StepCountFile());
      return false;
    }
    if (attempt > 0 &&
        (first != figures_.run_frame_step || all != figures_.run_steps)) {
      Problem("two whole runs made different steps: " +
              std::to_string(figures_.run_steps) + " and " +
              std::to_string(all));
      return false;
    }
    figures_.run_frame_step = first;
    figures_.run_steps = all;
    for (Database& db : databases_) {
      const std::string after =
          ReadFile(RunFolder() + "/" + db.name + "/INDEX.MME");
      const std::string wrong =
          program_.check_rewrite(db.pristine.at("INDEX.MME"), after);
      if (!wrong.empty()) {
        Problem("a whole run: " + wrong);
        return false;
      }
      // The first run sets the reference and the later ones must match it exactly, since
      // CheckAfterKill recognises a new index only by equality with db.processed.
      if (attempt > 0 && after != db.processed) {
        Problem("two whole runs on the same databases differ");
        return false;
      }
      db.processed = after;
    }
  }
  // Takes the middle of the three times, so one slow run does not count: 3.8, 9.0 and 4.1 seconds
  // give 4.1.
  std::sort(lengths.begin(), lengths.end());
  figures_.run_seconds = lengths[1];
  return true;
}

namespace {

// A sort the killed program started shares its folder lock until the kill
// has reached it too; the next run waits for that, as a user would try
// again, instead of being refused.
void WaitUntilUnlocked(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Tries up to 1000 times with 10 ms between, about 10 seconds in all, and returns the same way
  // if the lock never came free. A lock obtained here is given up again by the close below.
  for (int tries = 0; tries < 1000 && flock(fd, LOCK_EX | LOCK_NB) != 0;
       ++tries) {
    usleep(10000);
  }
  close(fd);
}

}  // namespace

std::string KillCampaign::StepCountFile() const { return work_ + "/steps"; }

int KillCampaign::StartAndRun(int64_t kill_step, bool* killed,
                              double* seconds) {
  *killed = false;
  // A killed program writes no counts, so without this the numbers of an earlier run could be
  // taken for those of this one.
  std::filesystem::remove(StepCountFile());
  // Declared outside the block so that the program lives on after the two variables are gone from
  // the campaign's own environment; the child already has its copy from the fork.
  std::optional<PtyProgram> started;
  {
    const ScopedVariable count("MM_STEP_COUNT", StepCountFile());
    const ScopedVariable kill("MM_KILL_STEP", std::to_string(kill_step));
    started.emplace(std::vector<std::string>{std::string(MM_KILL_BIN_DIR) +
                                             "/" + program_.name},
                    RunFolder());
  }
  PtyProgram& program = *started;
  // Each key is sent only once its screen's text has appeared, so screens and keys must stay in
  // step with each other.
  const char* screens[] = {"Press any key", "Please enter the paths",
                           "Please fill in the following parameters"};
  const char* keys[] = {" ", kF5Key, kEnterKey};
  for (int step = 0; step < 3; ++step) {
    if (!program.WaitFor(screens[step], kScreenWait)) {
      Problem(std::string("the screen with \"") + screens[step] +
              "\" did not come:\n" + program.screen().Text());
      return -1;
    }
    program.Send(keys[step]);
  }
  // Starts after the last key, so the time covers the run itself and not the start-up or the
  // screens.
  const auto start = std::chrono::steady_clock::now();
  // A death by SIGKILL shows as 128 + 9 = 137. It counts as the campaign's kill only when one was
  // asked for; in a normal run it falls through to the failure below.
  const int status = program.Wait(kRunWait);
  *seconds = SecondsSince(start);
  *killed = kill_step > 0 && status == 128 + SIGKILL;
  if (*killed) {
    WaitUntilUnlocked(RunFolder());
    for (const Database& db : databases_) {
      WaitUntilUnlocked(RunFolder() + "/" + db.name);
    }
    return status;
  }
  if (status != 0 || !program.screen().Contains(program_.closing_text)) {
    Problem("a normal run ended with status " + std::to_string(status) + ":\n" +
            program.screen().Text());
    // Exit status 0 without the closing text becomes -1, so that a caller testing for 0 cannot
    // mistake it for a finished run.
    return status == 0 ? -1 : status;
  }
  return 0;
}

// Searches by content under any name, because the rotation may move a backup to another slot.
// INDEX.NEW does not count as a kept copy, while the live INDEX.MME does.
bool KillCampaign::Kept(const std::string& bytes,
                        const std::map<std::string, std::string>& files) const {
  for (const auto& [name, content] : files) {
    if (name != "INDEX.NEW" && content == bytes) return true;
  }
  return false;
}

// The flags are only ever set, never cleared, so the caller can pass the same pair for all
// databases of a trial. The returned state is built from parts, such as old+placeholder+INDEX.NEW.
std::string KillCampaign::CheckAfterKill(
    const Database& db, const std::map<std::string, std::string>& files,
    bool* lost, bool* broken) {
  const std::string& old_index = db.pristine.at("INDEX.MME");
  std::string state;
  auto live = files.find("INDEX.MME");
  if (live == files.end()) {
    *broken = true;
    Problem(db.name + " has no INDEX.MME");
    state = "no index";
  } else if (live->second == old_index) {
    state = "old";
  } else if (live->second == db.processed) {
    state = "new";
  } else {
    *broken = true;
    Problem(db.name + "'s INDEX.MME is neither the old nor the new index: " +
            program_.check_rewrite(old_index, live->second));
    state = "other";
  }
  auto slot0 = files.find("INDEXOLD." + program_.backup_code + "0");
  // An empty slot 0 or a left INDEX.NEW is only noted in the state here; after the follow-up run
  // either one is a failure.
  if (slot0 != files.end() && slot0->second.empty()) state += "+placeholder";
  if (files.count("INDEX.NEW")) state += "+INDEX.NEW";

  if (!Kept(old_index, files)) {
    *lost = true;
    Problem(db.name + ": the index before the run is nowhere");
  }
  for (const auto& [name, bytes] : db.pristine) {
    if (IsBackupName(name) && !Kept(bytes, files)) {
      *lost = true;
      Problem(db.name + ": the earlier backup " + name + " is nowhere");
    }
  }
  // A stray file is described as a problem but sets no flag, so the trial still goes on to its
  // follow-up run.
  for (const auto& [name, bytes] : files) {
    if (name != "INDEX.MME" && name != "INDEX.NEW" && name != "CATFILE.MME" &&
        !IsBackupName(name)) {
      Problem(db.name + ": a stray file " + name);
    }
  }
  if (files.count("CATFILE.MME") == 0 ||
      files.at("CATFILE.MME") != db.pristine.at("CATFILE.MME")) {
    *lost = true;
    Problem(db.name + ": CATFILE.MME changed");
  }
  return state;
}

// live_before is the index the kill left, which may be the old or the processed one; the follow-up
// run is judged as a rewrite of that.
void KillCampaign::CheckFollowUp(
    const Database& db, const std::string& live_before,
    const std::map<std::string, std::string>& files) {
  const std::string before = "the follow-up run in " + db.name + ": ";
  auto live = files.find("INDEX.MME");
  if (live == files.end()) {
    Problem(before + "no INDEX.MME");
    ++figures_.failed_follow_ups;
    return;
  }
  bool failed = false;
  // Lets every check below report its own problem while the database adds at most one to
  // failed_follow_ups.
  auto fail = [&](const std::string& what) {
    Problem(before + what);
    failed = true;
  };
  if (std::string wrong = program_.check_rewrite(live_before, live->second);
      !wrong.empty()) {
    fail(wrong);
  }
  // Exact equality is asked only when the kill left the old index. After a kill that left the new
  // one, this run rewrote an already processed index, so check_rewrite alone judges it.
  if (live_before == db.pristine.at("INDEX.MME") &&
      live->second != db.processed) {
    fail("its index differs from that of a run never killed");
  }
  auto slot0 = files.find("INDEXOLD." + program_.backup_code + "0");
  if (slot0 == files.end() || slot0->second != live_before) {
    fail("slot 0 does not hold the index it replaced");
  }
  const std::filesystem::path folder = RunFolder() + "/" + db.name;
  for (const auto& [name, bytes] : files) {
    if (!IsBackupName(name)) continue;
    if (bytes.empty()) fail("a placeholder " + name);
    // The recipe program changes INDEX.MME in place: a backup that is
    // another name of it would change too.
    std::error_code error;
    // Compares file identity, not content, and so finds a hard link. With the error argument, a
    // missing file gives false instead of an exception.
    if (std::filesystem::equivalent(folder / name, folder / "INDEX.MME",
                                    error)) {
      fail(name + " is a second name of the live index");
    }
  }
  if (files.count("INDEX.NEW")) fail("INDEX.NEW is left");
  if (!Kept(db.pristine.at("INDEX.MME"), files)) {
    fail("the index before the campaign's run is nowhere");
  }
  for (const auto& [name, bytes] : db.pristine) {
    if (IsBackupName(name) && !Kept(bytes, files)) {
      fail("the earlier backup " + name + " is nowhere");
    }
  }
  if (failed) ++figures_.failed_follow_ups;
}

// Needs a successful Prepare. Both ends of the range are included: with a first step of 40 and 250
// steps in all, kills are drawn from 40 to 275, and 251 to 275 are never reached.
void KillCampaign::Run(int kills) {
  // From the run frame's first step to a tenth past the last: some runs
  // end before their kill.
  std::uniform_int_distribution<int64_t> step(
      figures_.run_frame_step, figures_.run_steps + figures_.run_steps / 10);
  // Bounds the loop when many runs end before their kill: 100 kills wanted means at most 300
  // trials.
  const int most_trials = kills * 3;
  while (figures_.kills < kills && figures_.trials < most_trials) {
    ++figures_.trials;
    ResetRunFolder();
    bool killed = false;
    double seconds = 0;
    kill_step_ = step(random_);
    const int status = StartAndRun(kill_step_, &killed, &seconds);
    if (!killed) {
      if (status != 0) {
        ++figures_.failed_follow_ups;
        continue;
      }
      // A run that outlived its kill point goes through the same checks and follow-up as a killed
      // one, but is left out of the states table.
      ++figures_.ran_to_end;
    } else {
      ++figures_.kills;
    }

    bool lost = false;
    bool broken = false;
    std::string state;
    std::vector<std::string> lives;
    for (const Database& db : databases_) {
      const auto files = ReadFolder(RunFolder() + "/" + db.name);
      state += (state.empty() ? "" : " / ") +
               CheckAfterKill(db, files, &lost, &broken);
      auto live = files.find("INDEX.MME");
      // Saved now because the follow-up run replaces the index. The order is that of databases_,
      // which the loop over k below relies on.
      lives.push_back(live == files.end() ? "" : live->second);
    }
    if (killed) ++figures_.states[state];
    if (lost) ++figures_.losses;
    if (broken) ++figures_.broken_indexes;
    // The follow-up checks need an intact starting point, so a trial with a loss or a broken index
    // ends here.
    if (lost || broken) continue;

    const std::string parameters = RunFolder() + "/" + program_.parameter_file;
    if (const std::string left = ReadFile(parameters);
        left != ParameterFileText()) {
      // The user's settings and database list, no recipe: counted, and put
      // back for the follow-up.
      ++figures_.parameter_files_damaged;
      Problem(program_.parameter_file + " left with " +
              std::to_string(left.size()) + " of its " +
              std::to_string(ParameterFileText().size()) + " bytes");
      WriteFile(parameters, ParameterFileText());
    }
    if (StartAndRun(0, &killed, &seconds) != 0) {
      ++figures_.failed_follow_ups;
      continue;
    }
    for (size_t k = 0; k < databases_.size(); ++k) {
      CheckFollowUp(databases_[k], lives[k],
                    ReadFolder(RunFolder() + "/" + databases_[k].name));
    }
    // ReadFolder leaves out sub-folders, so this sees only the run folder's own files, and each
    // leftover work file adds one failure.
    for (const auto& [name, bytes] : ReadFolder(RunFolder())) {
      if (name.rfind("TMP001.", 0) == 0) {
        Problem("the follow-up run left the work file " + name);
        ++figures_.failed_follow_ups;
      }
    }
  }
}

}  // namespace reliability
