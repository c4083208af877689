#include "shell/line_reporter.h"

#include <unistd.h>

#include <chrono>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "shell/run_report.h"
#include "shell/state.h"

namespace shell {
namespace {

// A live percentage is redrawn at most this often, so a terminal is not
// flooded by a fast run.
constexpr auto kShareInterval = std::chrono::milliseconds(100);

struct Reporter {
  FILE* err = stderr;
  bool live = false;  // err is a terminal
  std::string database;
  bool share_shown = false;
  std::chrono::steady_clock::time_point last_share;
} reporter;

std::string Code() { return std::string(Profile().program_code); }

void EndShareLine() {
  if (!reporter.share_shown) return;
  // Blanks over the percentage, then back to the start of the line.
  std::fprintf(reporter.err, "\r%*s\r", 79, "");
  reporter.share_shown = false;
}

void DatabaseStarted(const std::string& directory, int number) {
  // Folder names are code page 437 bytes; the terminal or log shows UTF-8.
  reporter.database = "Database File " + std::to_string(number) + " " +
                      platform::Cp437ToUtf8(directory);
  EndShareLine();
  std::fprintf(reporter.err, "%s: %s: started\n", Code().c_str(),
               reporter.database.c_str());
  std::fflush(reporter.err);
}

void DatabaseFinished(const std::string&, int) {
  EndShareLine();
  std::fprintf(reporter.err, "%s: %s: done\n", Code().c_str(),
               reporter.database.c_str());
  std::fflush(reporter.err);
  reporter.database.clear();
}

void ShareDone(std::string_view percent_text) {
  // Between databases the name is empty, and a percentage arriving then is dropped.
  if (!reporter.live || reporter.database.empty()) return;
  const auto now = std::chrono::steady_clock::now();
  // The first percentage after a cleared line is drawn at once. After one drawn at 0 ms, one at 60
  // ms is dropped, not kept for later, and one at 100 ms is drawn.
  if (reporter.share_shown && now - reporter.last_share < kShareInterval) {
    return;
  }
  reporter.last_share = now;
  reporter.share_shown = true;
  std::fprintf(reporter.err, "\r%s: %s: %.*s", Code().c_str(),
               reporter.database.c_str(), static_cast<int>(percent_text.size()),
               percent_text.data());
  std::fflush(reporter.err);
}

constexpr RunWatcher kWatcher = {DatabaseStarted, DatabaseFinished, ShareDone};

std::string Utf8Row(int row) {
  std::string text = platform::RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return platform::Cp437ToUtf8(text);
}

}  // namespace

void StartLineReporter(FILE* err) {
  reporter = Reporter{};
  reporter.err = err;
  reporter.live = isatty(fileno(err)) == 1;
  SetRunWatcher(&kWatcher);
}

void StopLineReporter() {
  // The database name stays set, so after a run that stopped midway CurrentDatabase still tells
  // where.
  EndShareLine();
  SetRunWatcher(nullptr);
}

const std::string& CurrentDatabase() { return reporter.database; }

void WriteScreenLines(int first, int last, FILE* out) {
  std::vector<std::string> lines;
  for (int row = std::max(first, 1); row <= std::min(last, platform::kRows);
       ++row) {
    lines.push_back(Utf8Row(row));
  }
  // Blank rows between texts stay: for "", "A", "", "B", "" begin is 1 and end is 4, which writes
  // three lines.
  size_t begin = 0, end = lines.size();
  while (begin < end && lines[begin].empty()) ++begin;
  while (end > begin && lines[end - 1].empty()) --end;
  for (size_t i = begin; i < end; ++i) {
    std::fprintf(out, "%s\n", lines[i].c_str());
  }
}

void WriteClosingText(FILE* out) {
  WriteScreenLines(State().closing_row, platform::TheScreen().last_line_row,
                   out);
}

}  // namespace shell
