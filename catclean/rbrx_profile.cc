/*
 * Describes RBRX to the shared shell: its texts, file names, option table, section numbers and the
 * function that does the work. The shell gets all of it through the one profile object that
 * RbrxProfile returns, and RunRbrxProcessing is reached through the pointer in it. Nothing here is
 * computed from a database; it is fixed data that has to agree with the other files of the
 * program.
 */
#include "catclean/rbrx_profile.h"

#include <string>

#include "catclean/cleaning_run.h"
#include "catclean/rbrx_fields.h"
#include "catclean/rbrx_processing.h"

namespace catclean {
namespace {

// The adjacent literals join into one text with static storage, so the view stays valid for the
// whole program. The file names are written out by hand: a change to the parameter file, the
// reports or the RX backup series has to be repeated here.
constexpr std::string_view kUsage =
    "Usage: RBRX [--dry-run] [--keep-backups N]\n"
    "       RBRX --batch [--dry-run] [--keep-backups N] [--json]\n"
    "       RBRX --backups PATH\n"
    "       RBRX --restore PATH NAME [--force] [--keep-backups N]\n"
    "       RBRX --help | --version\n"
    "\n"
    "Rubrix cleans the recipe categories of Meal-Master (tm) 8.0x databases\n"
    "against each database's own category table (CATFILE.MME): it replaces\n"
    "categories it has learned (RBRX.REP), asks about unknown ones, adds\n"
    "categories found in titles, widens partial names, removes invalid and\n"
    "repeated ones and gives recipes without a category the placeholder\n"
    "Rx_none.\n"
    "\n"
    "Files in the current directory: RBRX.PRM (settings), RBRX.REP (learned\n"
    "replacements), colors.mmf (colours, read only).\n"
    "Files in each database directory: INDEX.MME is rewritten behind a\n"
    "backup INDEXOLD.RX0 (older backups move up to INDEXOLD.RX9); --restore\n"
    "returns to a backup.\n"
    "Reports in the output directory: CAT.TXT, NOCAT.TXT.\n";

}  // namespace

// Built on the first call and handed out by reference afterwards, so callers share one object that
// lives until the program ends. Several values must move together. The version stands both in
// version_text and in the second banner row. The option count of 8 matches the RbrxOption numbers
// 1 to 8 and the eight field_help sections.
const shell::ProgramProfile& RbrxProfile() {
  // The section numbers leave out 2700 to 3300, which rbrx_sections.h uses for the cleaning run,
  // the picker and the list, so a new section must avoid both sets. The backup code is taken from
  // kRbrxBackupScreen, so the shell and the cleaning run name the same backup series.
  static const shell::ProgramProfile profile = {
      .program_code = "RBRX",
      .long_name = "Rubrix",
      .version_text = "1.60",
      .option_count = 8,
      .parameter_file = "RBRX.PRM",
      .banner_column = 13,
      .banner =
          {
              "RRRRR   BBBBB   RRRRR   X    X                            ",
              "R    R  B    B  R    R   X  X    RBRX Version 1.60        ",
              "RRRRR   BBBBB   RRRRR     XX            R U B R I X       ",
              "R   R   B    B  R   R    X  X    for Meal-Master (tm) 8.0x",
              "R    R  BBBBB   R    R  X    X                            ",
          },
      .header_blanks = 12,
      .description =
          {
              "  Rubrix will examine and store up to 5000 recipe categories, "
              "zapping those ",
              "    not on a category database based on the operators selected "
              "criteria. ",
          },
      .output_probe_file = "CAT.TXT",
      .output_note = "   [CAT.TXT/NOCAT.TXT in current directory]",
      .example_text = "(eg. C:\\MM\\)",
      .error_mark_prefix = "[",
      .error_mark_end_column = 74,
      .path_help =
          {
              "Before Rubrix can look for categories you need to specify what "
              "your recipe",
              "database(s) and Rubrix output paths are. Do not include a file "
              "name",
              "as Rubrix already knows them. An example of some valid path "
              "names:",
          },
      .legend_blanks = 1,
      .fields = RbrxFields(),
      .sections =
          {
              .error_table = 400,
              .key_table = 500,
              .parameter_probe = 600,
              .parameter_read = 700,
              .start_up_end = 700,
              .path_draw = 800,
              .path_draw_output = 900,
              .path_draw_rows = 1000,
              .path_draw_end = 1100,
              .edit_loop = 1200,
              .edit_key_lookup = 1300,
              .key_actions = 10400,
              .commit_field = 1400,
              .page_next = 2200,
              .path_legend = 2300,
              .parameter_screen = 2400,
              .run_frame = 2500,
              .run_frame_processing = 2600,
              .framed_header = 3400,
              .plain_header = 3500,
              .next_field = 3600,
              .previous_field = 3700,
              .path_help = 3800,
              .field_help = {3900, 4000, 4050, 4100, 4200, 4300, 4400, 4500},
              .key_prompt = 4600,
              .format_with_commas = 4700,
              .blink_cursor = 4800,
              .error_trap = 4900,
              .elapsed_time_exit = 5000,
          },
      .processing = RunRbrxProcessing,
      .usage = kUsage,
      .backup_code = kRbrxBackupScreen.backup_code,
  };
  return profile;
}

}  // namespace catclean
