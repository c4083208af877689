// Whole runs of the spine: title screen, parameter file, run frame, the
// elapsed-time exit, the recovery of a short parameter file and the error
// report.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "platform/screen.h"
#include "shell/error_trap.h"
#include "shell/furniture.h"
#include "shell/program_end.h"
#include "shell/state.h"
#include "sorter/ordl_profile.h"
#include "tests/support/file_faults.h"
#include "tests/support/program_run.h"
#include "tests/support/program_state.h"
#include "tests/support/text_files.h"

namespace {

using testing_support::kEsc;
using testing_support::ProgramRun;
using testing_support::ScratchDirectory;

// Most tests prepare a scratch folder, queue keys, clock times and screen checks on a ProgramRun,
// and look at the screen and the files once Run has played them. The queue is worked through in
// the order written, so a Time placed before a Key is the clock the program sees after that key.
// Screen rows and columns count from 1, while positions in a row's text count from 0. Parameter
// files are built from Lines for the filled lines and Blanks for the rest of the 90 entry lines.
// The wrapping test calls shell::ErrorReport directly instead of playing a run.
std::string Lines(std::initializer_list<std::string> lines) {
  return testing_support::CrLfText(lines);
}

// Gives `count` empty lines. Tests mostly add 89 of them after one written entry, which fills the
// list of 90.
std::string Blanks(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\r\n";
  return text;
}

TEST(StartUpTest, EscAtTheTitleWritesTheDefaultFileAndEnds) {
  ScratchDirectory dir;
  ProgramRun run(catclean::RbrxProfile());
  // The clock moves from 1000 to 1042 before Esc is pressed, which gives the 42 seconds expected
  // on the last screen.
  run.StartTime(1000)
      .Check([] {
        EXPECT_NE(ProgramRun::Row(24).find(
                      "Press any key to continue or <ESCAPE> to abort . . ."),
                  std::string::npos);
        EXPECT_EQ(ProgramRun::Row(24).substr(17, 5), "Press");
        EXPECT_NE(ProgramRun::Row(5).find("RBRX Version 1.60        "),
                  std::string::npos);
        // Starts at position 1 to leave out the frame in the first column.
        EXPECT_EQ(ProgramRun::Row(13).substr(1, 75),
                  " Rubrix will examine and store up to 5000 recipe "
                  "categories, zapping those ");
      })
      .Time(1042)
      .Key(kEsc);
  ASSERT_TRUE(run.Run());
  // Eight options, the output path and an empty first entry, then 89 more empty ones: 99 lines in
  // all.
  EXPECT_EQ(
      dir.Read("RBRX.PRM"),
      Lines({"N", "Y", "N", "N", "N", "Y", "N", "N", ".\\", ""}) + Blanks(89));
  EXPECT_EQ(ProgramRun::TrimmedRow(1),
            "            RBRX 1.60 - Rubrix for Meal-Master (tm) 8.0x");
  EXPECT_EQ(ProgramRun::Row(4), std::string(80, ' '));
  EXPECT_EQ(ProgramRun::TrimmedRow(5), "RBRX has been active for 42 seconds");
  EXPECT_EQ(ProgramRun::Row(6), std::string(80, ' '));
}

TEST(StartUpTest, DefaultFileListsTheCurrentDirectoryWhenItHoldsAnIndex) {
  ScratchDirectory dir;
  // The file is nothing but the letter x, so the default list depends on the index being there
  // with some content, not on valid records.
  dir.Write("INDEX.MME", std::string(1268, 'x'));
  ProgramRun run(sorter::OrdlProfile());
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
  // The first ".\" is the output path, the second the entry added for the index found here.
  EXPECT_EQ(dir.Read("ORDL.PRM"), Lines({"N", "Y", "N", "N", "N", "N",
                                         std::string(15, ' '), ".\\", ".\\"}) +
                                      Blanks(89));
}

TEST(StartUpTest, AnEmptyIndexLeavesTheListEmptyAndInPlace) {
  ScratchDirectory dir;
  dir.Write("INDEX.MME", "");
  ProgramRun run(dupfind::TwnlProfile());
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(dir.Read("TWNL.PRM"),
            Lines({"N", "Y", "N", "N", "N", "N", ".\\", ""}) + Blanks(89));
  EXPECT_TRUE(dir.Exists("INDEX.MME"));
  // The exact listing also proves that looking at the empty index left no further file behind.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"INDEX.MME", "TWNL.PRM"}));
}

TEST(StartUpTest, ElapsedTimeLines) {
  // Times are seconds since midnight, and an end before the start means midnight was passed: from
  // 86390 to 15 is 10 + 15 = 25 seconds. Fractions are cut, not rounded, so 42.5 seconds show as
  // 42.
  struct Case {
    double start, end;
    const char* line;
  } cases[] = {
      {100, 142.5, "RBRX has been active for 42 seconds"},
      {100, 161, "RBRX has been active for  1 minute and  1 second"},
      {100, 3700, "RBRX has been active for  1 hour,  0 seconds"},
      {86390, 15, "RBRX has been active for 25 seconds"},
      {500.25, 500.5, "RBRX has been active for  0 seconds"},
      // Kept in single precision, this start rounds up past the end.
      {45296.789, 45296.789, "RBRX has been active for  0 seconds"},
      {45296.789, 45296.7891, "RBRX has been active for  0 seconds"},
      {86399.999, 0.5, "RBRX has been active for  0 seconds"},
      {86399.5, 1.7, "RBRX has been active for  2 seconds"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    ProgramRun run(catclean::RbrxProfile());
    run.StartTime(c.start).Time(c.end).Key(kEsc);
    ASSERT_TRUE(run.Run());
    // Compares one column more than the text, so that a line that runs straight on after the
    // expected words fails.
    EXPECT_EQ(ProgramRun::Row(5).substr(0, std::string(c.line).size() + 1),
              std::string(c.line) + " ")
        << c.start << " to " << c.end;
  }
}

TEST(StartUpTest, ParameterValuesLoadAsTheFileHoldsThem) {
  ScratchDirectory dir;
  // Blanks around values are dropped; a lower-case y stays lower case (and
  // counts as off); paths are upper-cased; ORDL's list is taken whole.
  dir.Write("ORDL.PRM", Lines({" Y ", "y", "N", "N", "N", "N", "!,@",
                               "c:\\lists\\", "c:\\mm\\"}) +
                            Blanks(89));
  ProgramRun run(sorter::OrdlProfile());
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
  // Leaving at the title writes the loaded values back, which makes them visible in the file. The
  // list "!,@" comes back filled with blanks to its 15 characters.
  EXPECT_EQ(dir.Read("ORDL.PRM"),
            Lines({"Y", "y", "N", "N", "N", "N", "!,@            ",
                   "C:\\LISTS\\", "C:\\MM\\"}) +
                Blanks(89));
}

TEST(StartUpTest, AShortParameterFileIsRebuiltAndTheProgramRestarts) {
  ScratchDirectory dir;
  // Only nine lines, with no entry lines at all. Its values all differ from the defaults or could
  // be told from them as a set, so keeping them would show in the file below.
  dir.Write("RBRX.PRM",
            Lines({"Y", "Y", "Y", "Y", "Y", "Y", "Y", "Y", "C:\\OUT\\"}));
  int title_screens = 0;
  ProgramRun run(catclean::RbrxProfile());
  // The first Esc only dismisses the notice; the second one, at the title, ends the program. The
  // restart happens with the clock at 20, so the end at 27 gives 7 seconds, where the first start
  // at 10 would give 17.
  run.StartTime(10)
      .Check([] {
        EXPECT_EQ(ProgramRun::TrimmedRow(1),
                  "Sorry, there has been a problem with your configuration "
                  "file");
        EXPECT_EQ(ProgramRun::TrimmedRow(2),
                  "perhaps related to upgrading to a newer version of the "
                  "utility.");
        EXPECT_EQ(ProgramRun::TrimmedRow(4),
                  "Press any key to continue using default parameters");
      })
      .Time(20)
      .Key(kEsc)
      .Check([&] {
        // Counted so that the test can tell that the title screen really came up after the
        // restart.
        ++title_screens;
        EXPECT_NE(ProgramRun::Row(24).find("Press any key to continue"),
                  std::string::npos);
      })
      .Time(27)
      .Key(kEsc);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(title_screens, 1);
  EXPECT_EQ(
      dir.Read("RBRX.PRM"),
      Lines({"N", "Y", "N", "N", "N", "Y", "N", "N", ".\\", ""}) + Blanks(89));
  // The clock was taken anew at the restart.
  EXPECT_EQ(ProgramRun::TrimmedRow(5), "RBRX has been active for  7 seconds");
}

TEST(StartUpTest, AParameterFileThatCannotBeOpenedEndsInTheErrorReport) {
  ScratchDirectory dir;
  // A directory under the file's name makes the open fail. No key is queued, as the error report
  // ends the program without waiting for one.
  dir.MakeDirectory("RBRX.PRM");
  ProgramRun run(catclean::RbrxProfile());
  ASSERT_TRUE(run.Run());
  // The 45 characters take in two blanks after the section number, so 6000 would not pass for 600.
  EXPECT_EQ(ProgramRun::Row(5).substr(0, 45),
            "An error has occured:  75 ,in section:  600  ");
  EXPECT_EQ(ProgramRun::Row(7).substr(0, 50),
            "The error reported was: \"Path / File access error\"");
  EXPECT_EQ(ProgramRun::Row(10).substr(0, 24), "RBRX has been active for");
}

// The cause below the report wraps onto the empty rows under it, at a
// blank or after a folder's backslash where it can.
TEST(StartUpTest, TheErrorReportWrapsTheCauseOntoTheRowsBelow) {
  // The folder part is 11 + 60 + 1 = 72 characters. The 12 of "CATFILE.MME:" would reach column
  // 84, so the last place to break within 80 columns is after the backslash.
  const std::string folders = "X:\\RECIPES\\" + std::string(60, 'F') + "\\";
  // 72 letters and " is in" fill 78 columns; " use" would need 82, so the break falls at the blank
  // before it.
  const std::string words =
      std::string(72, 'w') + " is in use by another program";
  struct Case {
    const char* name;
    std::string cause;
    // The empty string that closes each list checks that nothing is written on the row under the
    // cause.
    std::vector<std::string> rows;  // from row 12 on, trailing blanks cut
  } cases[] = {
      {"OneRow",
       "X:\\DB\\CATFILE.MME: No such file or directory",
       {"X:\\DB\\CATFILE.MME: No such file or directory", ""}},
      {"FullRow", std::string(80, 'a'), {std::string(80, 'a'), ""}},
      {"AtABlank",
       words,
       {std::string(72, 'w') + " is in", "use by another program", ""}},
      {"AfterABackslash",
       folders + "CATFILE.MME: No such file or directory",
       {folders, "CATFILE.MME: No such file or directory", ""}},
      {"WithoutABreak",
       std::string(100, 'b'),
       {std::string(80, 'b'), std::string(20, 'b'), ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    testing_support::StartProgramState(catclean::RbrxProfile(), "");
    // The cause and the error code must both be set before ErrorReport, which reads them from the
    // shared state.
    shell::NoteErrorDetail(c.cause);
    shell::State().error_code = 53;
    // ErrorReport does not return: it ends by throwing ProgramEnd, which a whole run would
    // otherwise take as its end.
    EXPECT_THROW(shell::ErrorReport(2700), shell::ProgramEnd);
    EXPECT_EQ(ProgramRun::TrimmedRow(7),
              "The error reported was: \"File not found\"");
    // An empty row keeps the cause apart from the lines of the report above it.
    EXPECT_EQ(ProgramRun::TrimmedRow(11), "");
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(ProgramRun::TrimmedRow(12 + static_cast<int>(i)), c.rows[i])
          << "row " << 12 + i;
    }
  }

  // A cause longer than the rows left is cut on row 22, above the contact
  // line of row 23: nothing scrolls.
  ScratchDirectory dir;
  // Starts the state afresh, so that nothing of the last case's screen or cause is left.
  testing_support::StartProgramState(catclean::RbrxProfile(), "");
  // 2000 characters would take 25 rows of 80, but rows 12 to 22 hold only 11 of them, or 880
  // characters.
  shell::NoteErrorDetail(std::string(2000, 'c'));
  EXPECT_THROW(shell::ErrorReport(2700), shell::ProgramEnd);
  // The header still on row 1 shows that the long text did not push the screen up.
  EXPECT_EQ(ProgramRun::Row(1), shell::HeaderLine());
  EXPECT_EQ(ProgramRun::TrimmedRow(5).substr(0, 22), "An error has occured: ");
  for (int row = 12; row <= 22; ++row) {
    EXPECT_EQ(ProgramRun::Row(row), std::string(80, 'c')) << "row " << row;
  }
  EXPECT_EQ(ProgramRun::Row(23).substr(0, shell::ContactLine().size()),
            shell::ContactLine());
  EXPECT_EQ(ProgramRun::TrimmedRow(24), "");
}

// A colours file that is there but cannot be read is no reason for the
// built-in colours: the error report names it, with its message, before
// anything else is read. A parameter file that is no regular file the
// same (a FIFO would hold the start-up for ever).
TEST(StartUpTest, AColorsFileOrParameterFileThatCannotBeReadIsAnError) {
  const struct {
    const char* name;
    void (*make)(const ScratchDirectory&);
    int open_error;   // the open of colors.mmf fails with it, 0: it does not
    bool at_colours;  // the start-up ends before the parameter file
    const char* report;
    const char* message;
  } cases[] = {
      {"colours folder",
       [](const ScratchDirectory& dir) { dir.MakeDirectory("colors.mmf"); }, 0,
       true, "An error has occured:  75 ,in section:  1 ",
       "The error reported was: \"Path / File access error\""},
      {"colours FIFO",
       [](const ScratchDirectory&) {
         // A failed ASSERT leaves only this lambda; the case around it still runs.
         ASSERT_EQ(mkfifo("colors.mmf", 0644), 0);
       },
       0, true, "An error has occured:  75 ,in section:  1 ",
       "The error reported was: \"Path / File access error\""},
      {"colours not readable",
       [](const ScratchDirectory& dir) {
         // The file on disk is an ordinary one. The refusal comes from the fault set up below with
         // this case's open_error.
         dir.Write("colors.mmf", std::string(8, '\x01'));
       },
       EACCES, true, "An error has occured:  70 ,in section:  1 ",
       "The error reported was: \"Permission denied\""},
      {"parameter FIFO",
       [](const ScratchDirectory&) { ASSERT_EQ(mkfifo("RBRX.PRM", 0644), 0); },
       0, false, "An error has occured:  75 ,in section:  600 ",
       "The error reported was: \"Path / File access error\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    c.make(dir);
    // Has to live until the run is over, and being made anew in each pass it carries no fault into
    // the next case.
    testing_support::FileFaults faults;
    if (c.open_error != 0) {
      faults.FailEvery(platform::FileStep::kOpen, "colors.mmf", c.open_error);
    }
    ProgramRun run(catclean::RbrxProfile());
    ASSERT_TRUE(run.Run());
    // The expected texts end in a blank, which the trimmed row has lost, so it is put back before
    // comparing.
    EXPECT_EQ(ProgramRun::TrimmedRow(5) + " ", c.report);
    EXPECT_EQ(ProgramRun::TrimmedRow(7), c.message);
    EXPECT_NE(ProgramRun::ScreenText().find("RBRX has been active for"),
              std::string::npos);
    // A start-up that got as far as a missing parameter file would have written the default one,
    // so its absence shows that the program stopped earlier.
    if (c.at_colours) {
      EXPECT_FALSE(dir.Exists("RBRX.PRM"))
          << "the start-up went on past the colours";
    }
  }
}

// Stands in for a full disk: no file may grow past `bytes` while it lives,
// and a write beyond fails (with EFBIG) instead of ending the test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Saved first and then copied, so that only the soft limit changes. With the hard limit left
    // alone, the destructor can raise the soft one again without special rights.
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    // By default this signal ends the process. Once it is ignored, the write that goes too far
    // returns an error the program can report.
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    // The limit goes back up before the signal handler is restored, so the default action is never
    // in force while the low limit still is.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
  }
  // A copy would restore the limit and the handler a second time, perhaps while another limit is
  // meant to hold.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_;
  void (*saved_handler_)(int);
};

TEST(StartUpTest, ASaveThatFailsKeepsTheFileSavedBefore) {
  ScratchDirectory dir;
  std::string saved = Lines({"N", "Y", "N", "N", "N", "Y", "N", "N", ".\\"});
  // Each entry line is 3 + 60 + 1 characters and a line end, 66 bytes, so 90 of them make 5940
  // bytes. That is well over the 4096 set below, and the save has to break off partway.
  for (int k = 0; k < 90; ++k) {
    saved +=
        "X:\\" + std::string(60, static_cast<char>('A' + k % 26)) + "\\\r\n";
  }
  dir.Write("RBRX.PRM", saved);
  ProgramRun run(catclean::RbrxProfile());
  run.Key(kEsc);
  {
    // The inner block lifts the limit as soon as the run is over, before the results are read and
    // compared.
    FileSizeLimit limit(4096);  // less than the file that is saved
    ASSERT_TRUE(run.Run());
  }
  EXPECT_EQ(ProgramRun::Row(5).substr(0, 45),
            "An error has occured:  61 ,in section:  2500 ");
  // The old content must survive whole, so a failed save may not have cut the file short or
  // written over its start.
  EXPECT_EQ(dir.Read("RBRX.PRM"), saved);
  // The listing rules out a half-written file left beside the old one.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"RBRX.PRM"});
}

TEST(StartUpTest, ColorsComeFromColorsMmf) {
  ScratchDirectory dir;
  // The length is passed because the text holds zero bytes; without it the string would stop at
  // the first of them.
  dir.Write("colors.mmf", std::string("\x0e\x01\x00\x00\x0f\x01\x01\x07", 8));
  ProgramRun run(catclean::RbrxProfile());
  run.Check([] {
       // Normal text yellow on blue, highlight white on blue.
       platform::Cell normal = platform::CellAt(13, 5);
       EXPECT_EQ(normal.fg, 14);
       EXPECT_EQ(normal.bg, 1);
       platform::Cell banner = platform::CellAt(4, 13);
       EXPECT_EQ(banner.fg, 15);
       EXPECT_EQ(banner.bg, 1);
     })
      .Key(kEsc);
  ASSERT_TRUE(run.Run());
  // The header line is blue on grey.
  EXPECT_EQ(platform::CellAt(1, 20).fg, 1);
  EXPECT_EQ(platform::CellAt(1, 20).bg, 7);
}

TEST(StartUpTest, TitleFramesStandWhereTheyBelong) {
  ScratchDirectory dir;
  ProgramRun run(dupfind::TwnlProfile());
  run.Check([] {
       // The outer frame runs from row 1, column 1 to row 25, column 80, the inner one from row 2,
       // column 7 to row 12, column 73. Both use the same pair of corner characters.
       EXPECT_EQ(platform::CellAt(1, 1).ch, 201);
       EXPECT_EQ(platform::CellAt(25, 80).ch, 188);
       EXPECT_EQ(platform::CellAt(2, 7).ch, 201);
       EXPECT_EQ(platform::CellAt(12, 73).ch, 188);
       for (int row = 4; row <= 8; ++row) {
         EXPECT_NE(platform::CellAt(row, 70).ch, 0) << row;
       }
       // Position 45 is column 46, so these 25 characters end exactly in column 70, inside the
       // inner frame.
       EXPECT_EQ(ProgramRun::Row(7).substr(45, 25),
                 "for Meal-Master (tm) 8.0x");
     })
      .Key(kEsc);
  ASSERT_TRUE(run.Run());
}

// Rows 16 to 22 say how the programs may be passed on: free software under
// the MIT licence, with the copyright, no warranty, and the trademark left
// with its owners. Every program shows the same rows inside its frame.
TEST(StartUpTest, TitleStatesTheLicenceAndTheTrademark) {
  const std::vector<std::string> rows = {
      "  This utility is free software under the MIT licence: pass it on "
      "freely.",
      "",
      "  Copyright (c) 2026 the Rubrix, Ordelle and Twinlo authors. It comes "
      "with",
      "  no warranty of any kind: keep a copy of your databases.",
      "",
      "  Meal-Master (tm) is a registered trademark of its owners. This "
      "utility is",
      "  neither made nor supported by them.",
  };
  for (const shell::ProgramProfile* profile :
       {&catclean::RbrxProfile(), &sorter::OrdlProfile(),
        &dupfind::TwnlProfile()}) {
    ScratchDirectory dir;
    ProgramRun run(*profile);
    run.Check([&] {
         for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
           std::string expected = rows[i];
           // Padding comes before substr(1), which would throw on the empty rows. The first
           // character of each text falls on the frame's column and is dropped, which leaves 78
           // characters for columns 2 to 79; the blanks prove that nothing else stands in the rest
           // of the row.
           expected.resize(79, ' ');
           EXPECT_EQ(ProgramRun::Row(16 + i).substr(1, 78), expected.substr(1))
               << profile->program_code << " row " << 16 + i;
         }
       })
        .Key(kEsc);
    ASSERT_TRUE(run.Run());
  }
}

}  // namespace
