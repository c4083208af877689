/*
 * Turns a failure code into one of three outcomes, chosen by the section that was running when it
 * came. InstallErrorTrap hands the platform's failures to ErrorTrap, which stores the code in the
 * shell state and then ignores it, starts the parameter file recovery or calls ErrorReport. The
 * report takes its text from the table in that state, so BuildErrorMessageTable has to run before
 * the first report. A noted detail waits in ErrorDetail until the next report uses it up.
 */
#include "shell/error_trap.h"

#include <iterator>
#include <string>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/failure.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/parameter_file.h"
#include "shell/program_end.h"
#include "shell/run_frame.h"
#include "shell/state.h"

namespace shell {
namespace {

struct MessagePair {
  int code;
  const char* text;
};

// The built-in list, closed by its end marker.
constexpr MessagePair kMessages[] = {
    {2, "Syntax error"},
    {3, "Return without gosub"},
    {4, "Out of data"},
    {5, "Illegal function"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {19, "No resume"},
    {20, "Resume without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {39, "Case else expected"},
    {40, "Variable Required"},
    {50, "Field overflow"},
    {51, "Internal error"},
    {52, "Bad File name or number"},
    {53, "File not found"},
    {54, "Bad File mode"},
    {55, "File already open"},
    {56, "Field statement active"},
    {57, "Device i/o error"},
    {58, "File already exists"},
    {59, "Bad record len"},
    {61, "Disk full"},
    {62, "Input past end of File"},
    {63, "Bad record number"},
    {64, "Bad Filename"},
    {67, "Too many open Files"},
    {68, "Device unavailable"},
    {69, "Comm Buffer overflow"},
    {70, "Permission denied"},
    {71, "disk not ready"},
    {72, "disk media error"},
    {73, "advanced feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path / File access error"},
    {76, "Path not found"},
    {0, "[eod]"},
};

// The list holds its pairs up to the code of the last text, then the
// marker; anything else is a broken build, caught by the compiler.
constexpr bool ListEndsWithItsMarker() {
  // The search stops at the pair for kErrorMessageCount, or on the last element when there is
  // none. In that second case i + 2 is count + 1, so the first test fails and kMessages[i + 1] is
  // not read past the end. With the present list it stops at the pair for 76, right before the
  // marker.
  const size_t count = std::size(kMessages);
  size_t i = 0;
  while (i + 1 < count && kMessages[i].code != kErrorMessageCount) ++i;
  return i + 2 == count && kMessages[i + 1].code == 0 &&
         std::string_view(kMessages[i + 1].text) == "[eod]";
}
static_assert(ListEndsWithItsMarker(),
              "the message list must end with the pair for the last code "
              "and then its end marker");

void PlatformFailure(int code) { ErrorTrap(code); }

std::string& ErrorDetail() {
  static std::string* const detail = new std::string;
  return *detail;
}

// A detail the shell noted wins; otherwise the platform's context of the
// failure being reported, "subject: reason". It goes on the row after the
// elapsed-time lines (row 12), wrapped onto the empty rows below.
std::string ContextLine(const platform::FailureContext& context) {
  // Taken and cleared in one go, so that a detail serves one report and does not turn up in a
  // later one.
  std::string line = ErrorDetail();
  ErrorDetail().clear();
  if (line.empty()) {
    // The colon appears only between two texts: a subject or a reason alone stands by itself, and
    // with neither the line is empty.
    line = context.subject;
    if (!line.empty() && !context.reason.empty()) line += ": ";
    line += context.reason;
  }
  return line;
}

}  // namespace

void BuildErrorMessageTable() {
  ShellState& s = State();
  ScopedSection section(Sections().error_table);
  // Codes the list skips, such as 8 or 12, are not written, so their table entries stay as they
  // were.
  for (const MessagePair& pair : kMessages) {
    if (pair.code == 0) break;  // the end marker
    s.error_messages[pair.code] = pair.text;
  }
}

std::string_view ErrorMessage(int code) {
  // Keeps the table index in range; for a code outside it the report shows empty quotes.
  if (code < 1 || code > kErrorMessageCount) return "";
  return State().error_messages[code];
}

void NoteErrorDetail(std::string detail) { ErrorDetail() = std::move(detail); }

void InstallErrorTrap() { platform::SetFailureHandler(PlatformFailure); }

void ErrorTrap(int code) {
  ShellState& s = State();
  // Stored before any of the exits below, so the code is still in the state after a failure that a
  // path check swallows.
  s.error_code = code;
  int section = s.current_section;
  if (section == Sections().check_path) return;
  if (code == platform::kErrReadPastEnd &&
      section == Sections().parameter_read) {
    RecoverParameterFile();
  }
  ErrorReport(section);
}

// Prints the code from the state, not from an argument, so callers must set error_code first. The
// section is passed in because the scope below enters the error trap's own.
void ErrorReport(int section) {
  ScopedSection scope(Sections().error_trap);
  // Fetched before files are closed and the screen is redrawn, so nothing those steps do can
  // change what is reported.
  const std::string context_line =
      ContextLine(platform::CurrentFailureContext());
  platform::DosFile::CloseAll();
  MarkRunFailed();
  PlainHeader();
  platform::PrintLine("");
  int code = State().error_code;
  platform::PrintLine("An error has occured:  " + std::to_string(code) +
                      " ,in section:  " + std::to_string(section) + " ");
  platform::PrintLine("");
  platform::PrintLine("The error reported was: \"" +
                      std::string(ErrorMessage(code)) + "\"");
  platform::PrintLine("");
  // Must not return, since ErrorReport is declared [[noreturn]] and has nothing after this call.
  ElapsedTimeExit(context_line);
}

}  // namespace shell
