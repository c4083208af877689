/*
 * Gathers what a run did in one record shared by all the functions here, and writes it out as a
 * JSON object on request. Starting a database selects the entry that later figures and backup
 * names go to; before the first start they are dropped. Run figures, reports and failure lines
 * need no database. The JSON keeps the order in which things were first noted. Nothing here locks,
 * so calls must not overlap between threads.
 */
#include "shell/run_summary.h"

#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/dry_run.h"
#include "shell/database_selection.h"
#include "shell/json_writer.h"
#include "shell/state.h"

namespace shell {
namespace {

using Figures = std::vector<std::pair<std::string, int64_t>>;

struct DatabaseEntry {
  int number = 0;
  std::string path;
  Figures figures;
  std::string backup;  // "" none
};

struct Summary {
  std::vector<DatabaseEntry> databases;
  // An index rather than a pointer, since adding a database may move the entries in memory.
  int current = -1;  // index of the database being worked on
  std::vector<std::string> reports;
  Figures run_figures;
  std::vector<std::string> failure_lines;
} summary;

// A known name is overwritten where it stands: a figure noted as 5 and later as 7 appears once, as
// 7, at its first position.
void SetFigure(Figures& figures, std::string_view name, int64_t value) {
  for (auto& [known, old] : figures) {
    if (known == name) {
      old = value;
      return;
    }
  }
  figures.emplace_back(name, value);
}

// Adds its keys to the object the caller has open, so a figure's name must differ from the fixed
// keys beside it, such as "path" or "reports", or the object would hold a key twice.
void WriteFigures(const Figures& figures, JsonWriter& json) {
  for (const auto& [name, value] : figures) {
    json.Key(name);
    json.Number(value);
  }
}

void WriteDatabases(JsonWriter& json) {
  json.BeginArray();
  for (const DatabaseEntry& entry : summary.databases) {
    json.BeginObject();
    json.Key("number");
    json.Number(entry.number);
    json.Key("path");
    json.Cp437String(entry.path);
    WriteFigures(entry.figures, json);
    json.Key("backup");
    if (entry.backup.empty()) {
      json.Null();
    } else {
      json.Cp437String(entry.backup);
    }
    json.EndObject();
  }
  json.EndArray();
}

void WriteFailure(int exit_status, const std::string& failed_database,
                  JsonWriter& json) {
  // The exit status alone decides: a run ending with 0 gets null here even if failure lines were
  // noted.
  if (exit_status == 0) {
    json.Null();
    return;
  }
  std::string message;
  for (const std::string& line : summary.failure_lines) {
    if (!message.empty()) message += '\n';
    message += line;
  }
  json.BeginObject();
  json.Key("message");
  // The lines became UTF-8 when they were noted; converting them as code page 437 again would
  // garble them.
  json.String(message);
  json.Key("database");
  if (failed_database.empty()) {
    json.Null();
  } else {
    json.Cp437String(failed_database);
  }
  json.EndObject();
}

}  // namespace

void ResetRunSummary() { summary = Summary{}; }

void NoteDatabaseStarted(const std::string& directory, int number) {
  for (size_t i = 0; i < summary.databases.size(); ++i) {
    // The number alone identifies a database; a repeated number keeps the path of its first start.
    if (summary.databases[i].number == number) {
      summary.current = static_cast<int>(i);
      return;
    }
  }
  DatabaseEntry& entry = summary.databases.emplace_back();
  entry.number = number;
  entry.path = directory;
  summary.current = static_cast<int>(summary.databases.size()) - 1;
}

void NoteDatabaseFigure(std::string_view name, int64_t value) {
  if (summary.current >= 0) {
    SetFigure(summary.databases[summary.current].figures, name, value);
  }
}

void NoteBackupKept(const std::string& backup_name) {
  if (summary.current >= 0) {
    summary.databases[summary.current].backup = backup_name;
  }
}

void NoteRunFigure(std::string_view name, int64_t value) {
  SetFigure(summary.run_figures, name, value);
}

std::string ReportSaved(std::string_view file_name) {
  std::string name = ReportFileName(file_name);
  summary.reports.push_back(name);
  return name;
}

void NoteFailure(std::string_view cp437_line) {
  std::string utf8;
  for (const char c : cp437_line) {
    // Where char is signed, a byte such as 0x82 is negative and would pass the test below as ASCII
    // without this cast.
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += platform::Cp437Glyph(byte);
    }
  }
  summary.failure_lines.push_back(std::move(utf8));
}

void NoteFailureUtf8(std::string_view utf8_line) {
  summary.failure_lines.emplace_back(utf8_line);
}

void NoteFailureLines(std::string_view utf8_text) {
  for (size_t start = 0; start < utf8_text.size();) {
    size_t end = utf8_text.find('\n', start);
    if (end == std::string_view::npos) end = utf8_text.size();
    NoteFailureUtf8(utf8_text.substr(start, end - start));
    // Steps over the line end: "a\nb\n" gives two lines and no empty third, while "a\n\nb" keeps
    // its empty middle line.
    start = end + 1;
  }
}

bool FailureNoted() { return !summary.failure_lines.empty(); }

std::string RunSummaryJson(int exit_status,
                           const std::string& failed_database) {
  const ShellState& s = State();
  JsonWriter json;
  json.BeginObject();
  json.Key("program");
  // Before the first ResetState there is no profile, and the texts are then written empty.
  json.String(s.profile ? s.profile->program_code : "");
  json.Key("version");
  json.String(s.profile ? s.profile->version_text : "");
  json.Key("dry_run");
  json.Bool(platform::DryRun());
  json.Key("exit_status");
  json.Number(exit_status);
  json.Key("output_path");
  json.Cp437String(s.output_path);
  json.Key("databases");
  WriteDatabases(json);
  json.Key("reports");
  json.BeginArray();
  for (const std::string& report : summary.reports) json.Cp437String(report);
  json.EndArray();
  WriteFigures(summary.run_figures, json);
  json.Key("error");
  WriteFailure(exit_status, failed_database, json);
  json.EndObject();
  return json.Text();
}

}  // namespace shell
