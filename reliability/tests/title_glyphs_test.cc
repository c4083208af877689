// Titles that hold escape sequences and other control bytes reach the
// terminal as code page 437 glyphs, never raw: a title with ESC [ 2 J and
// BEL neither clears the screen nor rings the bell. Seen the way a user
// sees it, in tmux, and byte by byte through a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "reliability/campaign_setting.h"
#include "reliability/program_case.h"
#include "tests/support/pty_program.h"
#include "tests/support/program_run.h"
#include "tests/support/tmux_session.h"
#include "tools/database_generator.h"
#include "tools/record_layout.h"

namespace reliability {
namespace {

using testing_support::HaveTmux;
using testing_support::PtyProgram;
using testing_support::ScratchDirectory;
using testing_support::TmuxSession;
using testing_support::kEnterKey;
using testing_support::kF5Key;

constexpr char kHostileTitle[] = "Cake \x1b[2J\a Pie";
// How the PC shows it: ESC is the arrow, BEL the bullet.
constexpr char kHostileGlyphs[] = "Cake \xe2\x86\x90[2J\xe2\x80\xa2 Pie";

// A generated database whose every title begins with ESC [ 2 J and BEL.
void WriteHostileDatabase() {
  tools::GeneratorOptions options;
  options.seed = 9;
  options.recipes = 300;
  std::string error;
  std::filesystem::create_directories("DB");
  ASSERT_TRUE(tools::GenerateDatabase("DB", options, &error)) << error;
  std::string index = ReadCurrent("DB/INDEX.MME");
  for (size_t at = tools::kRecordSize; at + tools::kRecordSize <= index.size();
       at += tools::kRecordSize) {
    const size_t length = static_cast<unsigned char>(index[at]);
    const std::string title =
        "\x1b[2J\a" + index.substr(at + 1, std::min<size_t>(length, 60));
    tools::PutField(&index, static_cast<int>(at), tools::kTitleWidth, title);
  }
  WriteCurrent("DB/INDEX.MME", index);
}

// The category picker shows the recipe's title and waits: the screen the
// title is on can be read at leisure.
TEST(TitleGlyphsTest, ThePickerShowsTheTitleAsGlyphsOnAWholeScreen) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  std::string index(tools::kRecordSize, '\0');
  index += tools::MakeRecord(kHostileTitle, {"Mystery"}, 0, 1);
  dir.Write("DB/INDEX.MME", index);
  dir.Write("DB/CATFILE.MME", tools::MakeCategoryFile({"Cakes", "Pies"}));
  WriteParameterFile(Program::kRbrx,
                     ParameterFileText({"N", "Y", "N", "Y", "N", "N", "N", "N"},
                                       ".\\", {"DB\\"}));

  TmuxSession session(dir.path(), testing_support::BinDir() + "/RBRX");
  ASSERT_TRUE(session.WaitFor("Press any key")) << session.Capture();
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor("<F5>")) << session.Capture();
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("Zap categories")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("does not exist on the category table."))
      << session.Capture();

  const std::string screen = session.Capture();
  EXPECT_NE(screen.find(std::string("Recipe  : ") + kHostileGlyphs),
            std::string::npos)
      << screen;
  // Painted before the title, and still there: nothing cleared the screen.
  EXPECT_NE(screen.find("RBRX 1.60 - Rubrix for Meal-Master (tm) 8.0x"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Zapping categories in Database File  1:"),
            std::string::npos)
      << screen;
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(30), 0) << session.Capture();
}

struct GlyphRun {
  Program program;
  std::vector<std::string> options;
  const char* header;
  const char* closing;
};

// Failures name the program, not the case's bytes.
void PrintTo(const GlyphRun& c, std::ostream* os) {
  *os << ProfileOf(c.program).program_code;
}

class TitleGlyphRunTest : public testing::TestWithParam<GlyphRun> {};

// A whole run over titles that would clear the screen: in tmux the last
// screen is whole (a raw clear would leave rows the painter thinks are
// shown blank), and through a pseudo-terminal not one control byte of a
// title, nor a bell, arrives.
TEST_P(TitleGlyphRunTest, AWholeRunSendsNoTitleByteRaw) {
  const GlyphRun& c = GetParam();
  ScratchDirectory dir;
  ASSERT_NO_FATAL_FAILURE(WriteHostileDatabase());
  WriteParameterFile(c.program, ParameterFileText(c.options, ".\\", {"DB\\"}));
  const std::string pristine = ReadCurrent("DB/INDEX.MME");
  const std::string program =
      ProgramDirectory() + "/" + std::string(ProfileOf(c.program).program_code);

  PtyProgram run({program}, dir.path());
  const char* screens[] = {"Press any key", "Please enter the paths",
                           "Please fill in the following parameters"};
  const char* keys[] = {" ", kF5Key, kEnterKey};
  for (int step = 0; step < 3; ++step) {
    ASSERT_TRUE(run.WaitFor(screens[step])) << run.screen().Text();
    run.Send(keys[step]);
  }
  ASSERT_EQ(run.Wait(), 0) << run.screen().Text();
  EXPECT_EQ(run.screen().bells(), 0);
  EXPECT_EQ(run.screen().stray_controls(), 0);
  EXPECT_TRUE(run.screen().Contains(c.header)) << run.screen().Text();
  EXPECT_TRUE(run.screen().Contains(c.closing)) << run.screen().Text();

  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  WriteCurrent("DB/INDEX.MME", pristine);
  TmuxSession session(dir.path(), program);
  ASSERT_TRUE(session.WaitFor("Press any key")) << session.Capture();
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor("<F5>")) << session.Capture();
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("Please fill in")) << session.Capture();
  session.SendKeys({"Enter"});
  EXPECT_EQ(session.WaitForExit(60), 0) << session.Capture();
  const std::string last = session.CaptureWithHistory();
  EXPECT_NE(last.find(c.header), std::string::npos) << last;
  EXPECT_NE(last.find(c.closing), std::string::npos) << last;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, TitleGlyphRunTest,
    testing::Values(GlyphRun{Program::kOrdl,
                             {"Y", "Y", "N", "N", "N", "N",
                              std::string(15, ' ')},
                             "ORDL 1.60 - Ordelle for Meal-Master (tm) 8.0x",
                             "Your database(s) have been sorted and filtered."},
                    GlyphRun{Program::kTwnl,
                             {"Y", "Y", "N", "N", "Y", "Y"},
                             "TWNL 1.60 - Twinlo for Meal-Master (tm) 8.0x",
                             "are potential duplicates."}),
    [](const auto& param_info) {
      return std::string(ProfileOf(param_info.param.program).program_code);
    });

}  // namespace
}  // namespace reliability
