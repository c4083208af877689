/*
 * Runs one program in-process on scripted keys, reads the outcome off the text of its last screen,
 * and compares a database folder with the index it held before. RunCase lays down the keys and
 * hooks, starts the run and sorts the screen into an Outcome; CheckDatabaseKept then needs the
 * index bytes saved before that run. Relative file names follow the current directory, so it must
 * be set before either is called.
 */
#include "reliability/program_case.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "sorter/ordl_profile.h"
#include "tests/support/program_run.h"

namespace reliability {
namespace {

// Enough to leave every screen, prompt and picker question of a run.
constexpr int kEscapes = 12;

// The stops with a message of their own: a damaged or overlong replace
// list, all ten backup slots taken.
bool IsOrderlyStop(const std::string& screen) {
  for (const char* text :
       {"The RBRX.REP file is corrupted", "The RBRX.REP file holds",
        "A Maximum of 9 backups has been reached"}) {
    if (screen.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

const shell::ProgramProfile& ProfileOf(Program program) {
  switch (program) {
    case Program::kRbrx:
      return catclean::RbrxProfile();
    case Program::kOrdl:
      return sorter::OrdlProfile();
    case Program::kTwnl:
      break;
  }
  return dupfind::TwnlProfile();
}

std::string_view BackupCodeOf(Program program) {
  switch (program) {
    case Program::kRbrx:
      return "RX";
    case Program::kOrdl:
      return "DL";
    case Program::kTwnl:
      break;
  }
  return "";
}

void WriteParameterFile(Program program, std::string_view text) {
  WriteCurrent(std::string(ProfileOf(program).parameter_file), text);
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kFinished:
      return "finished";
    case Outcome::kErrorReport:
      return "error report";
    case Outcome::kStopped:
      return "stopped";
    case Outcome::kStuck:
      break;
  }
  return "stuck";
}

CaseRun RunCase(Program program, const CaseKeys& keys) {
  testing_support::ProgramRun run(ProfileOf(program));
  // The hook goes in ahead of its key, so it runs while the program waits for that key, the Esc
  // keys included. At the parameter screen before_start comes first, then at_each_wait, then
  // Enter.
  auto key = [&](const std::string& text) {
    if (keys.at_each_wait) run.CheckIfReached(keys.at_each_wait);
    run.Key(text);
  };
  key(" ");
  key(testing_support::kF5);
  if (keys.before_start) run.CheckIfReached(keys.before_start);
  key(testing_support::kEnter);
  for (const std::string& text : keys.extra) key(text);
  for (int i = 0; i < kEscapes; ++i) key(testing_support::kEsc);

  CaseRun result;
  const bool ended = run.Run();
  result.screen = testing_support::ProgramRun::ScreenText();
  // The outcome is still kStuck here, its default; a run that ended on a screen with none of the
  // known texts keeps it too.
  if (!ended) return result;
  const size_t report = result.screen.find("An error has occured: ");
  if (report != std::string::npos) {
    result.outcome = Outcome::kErrorReport;
    // 22 is the length of the text searched for, as 12 is that of "in section: " below. atoi skips
    // blanks and stops at the first non-digit, so "An error has occured:  70 ,in section:  2700"
    // gives 70 and 2700.
    result.error_code = std::atoi(result.screen.c_str() + report + 22);
    const size_t section = result.screen.find("in section: ", report);
    if (section != std::string::npos) {
      result.section = std::atoi(result.screen.c_str() + section + 12);
    }
  } else if (IsOrderlyStop(result.screen)) {
    result.outcome = Outcome::kStopped;
  } else if (result.screen.find("has been active for") != std::string::npos) {
    result.outcome = Outcome::kFinished;
  }
  return result;
}

std::string CheckDatabaseKept(
    const std::string& folder, std::string_view backup_code,
    const std::string& old_index,
    const std::function<std::string(std::string_view, std::string_view)>&
        rewrite,
    bool* rewritten) {
  *rewritten = false;
  // Tested apart because ReadCurrent returns the same empty string for a missing file and an empty
  // one.
  if (!std::filesystem::exists(folder + "/INDEX.MME")) {
    return folder + " has no INDEX.MME";
  }
  const std::string live = ReadCurrent(folder + "/INDEX.MME");
  const std::string slot = folder + "/INDEXOLD." + std::string(backup_code);
  const std::string replaced = ReadCurrent(slot + "0");
  *rewritten = !backup_code.empty() && !replaced.empty();
  // An unchanged index passes whether or not slot 0 holds a backup, so a run that stopped before
  // replacing it keeps the promise.
  if (live == old_index) return "";
  if (!*rewritten) return folder + "'s index changed without a backup";
  // The same database listed twice under two spellings is rewritten
  // twice: the old index is then further down the series.
  bool kept = false;
  // With backup code RX these are INDEXOLD.RX0 to INDEXOLD.RX9.
  for (char digit = '0'; digit <= '9'; ++digit) {
    kept = kept || ReadCurrent(slot + digit) == old_index;
  }
  if (!kept) return folder + "'s old index is in no backup";
  if (!rewrite) return folder + "'s index changed";
  // Compared with slot 0, not with old_index: after two rewrites the live index was made from the
  // first rewrite, which slot 0 then holds.
  std::string wrong = rewrite(replaced, live);
  return wrong.empty() ? "" : folder + ": " + wrong;
}

std::string ReadCurrent(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteCurrent(const std::string& name, std::string_view bytes) {
  std::filesystem::path path(name);
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path());
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace reliability
