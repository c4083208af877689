/*
 * Describes ORDL to the shared shell in one ProgramProfile: its names, screen texts, option table,
 * section numbers and two functions. The shell offers each key of the parameter screen to
 * OrdlFieldKey before acting on it, and its run frame calls RunOrdlProcessing to do the work. The
 * section numbers are those the error report names; the ones for the processing itself, 2600 to
 * 3000, are in ordl_sections.h.
 */
#include "sorter/ordl_profile.h"

#include <string>

#include "sorter/ordl_fields.h"
#include "sorter/ordl_parameter_keys.h"
#include "sorter/ordl_processing.h"
#include "sorter/resort_database.h"

namespace sorter {
namespace {

constexpr std::string_view kUsage =
    "Usage: ORDL [--dry-run] [--keep-backups N]\n"
    "       ORDL --batch [--dry-run] [--keep-backups N] [--json]\n"
    "       ORDL --backups PATH\n"
    "       ORDL --restore PATH NAME [--force] [--keep-backups N]\n"
    "       ORDL --help | --version\n"
    "\n"
    "Ordelle cleans the recipe titles of Meal-Master (tm) 8.0x databases with\n"
    "simple filters and rewrites each database in title order, renumbering\n"
    "its recipes; it can also write one sorted list of all titles.\n"
    "\n"
    "Files in the current directory: ORDL.PRM (settings), colors.mmf "
    "(colours,\n"
    "read only), TMP001.TXT and TMP001.SRT (work files, sorted by QSORT).\n"
    "Files in each database directory: INDEX.MME is rewritten behind a\n"
    "backup INDEXOLD.DL0 (older backups move up to INDEXOLD.DL9); --restore\n"
    "returns to a backup.\n"
    "Reports in the output directory: TITLES.TXT; CHANGES.TXT in a dry\n"
    "run (the titles it would change).\n";

}  // namespace

// The version stands twice, in version_text and in the banner's second row. Each banner row is 60
// characters wide, so from column 11 it ends at column 70 and leaves ten columns free on both
// sides of an 80-column screen. field_help has one section for each of the seven options, in their
// order: option 1 is 3600 and option 7 is 4200.
const shell::ProgramProfile& OrdlProfile() {
  // Built once, at the first call, and kept until the program ends, so callers may hold on to the
  // reference. The members have to stay in the order ProgramProfile declares them, as designated
  // initialisers require.
  static const shell::ProgramProfile profile = {
      .program_code = "ORDL",
      .long_name = "Ordelle",
      .version_text = "1.60",
      .option_count = 7,
      .parameter_file = "ORDL.PRM",
      .banner_column = 11,
      .banner =
          {
              " OOOO   RRRRR   DDDDD   L                                   ",
              "O    O  R    R  D    D  L          ORDL Version 1.60        ",
              "O    O  RRRRR   D    D  L                O R D E L L E      ",
              "O    O  R   R   D    D  L          for Meal-Master (tm) 8.0x",
              " OOOO   R    R  DDDDD   LLLLLL                              ",
          },
      .header_blanks = 11,
      .description =
          {
              "      Ordelle will sort one or more MM databases and filter",
              "      titles based on the operators selected criteria.",
          },
      .output_probe_file = "TITLES.TXT",
      .output_note = "   [TITLES.TXT in current directory]",
      .example_text = " (eg. C:\\MM\\)",
      .error_mark_prefix = "[",
      .error_mark_end_column = 74,
      .path_help =
          {
              "Before Ordelle can begin sorting recipes you need to specify "
              "what your",
              "recipe database(s) and Ordelle output paths are. Do not include "
              "a file",
              "name as Ordelle already knows them. An example of some valid "
              "path names:",
          },
      .legend_blanks = 2,
      .fields = OrdlFields(),
      .sections =
          {
              .error_table = 300,
              .key_table = 400,
              .parameter_probe = 500,
              .parameter_read = 500,
              .start_up_end = 500,
              .path_draw = 600,
              .path_draw_output = 700,
              .path_draw_rows = 800,
              .path_draw_end = 900,
              .edit_loop = 1000,
              .edit_key_lookup = 1100,
              .key_actions = 10400,
              .commit_field = 1200,
              .page_next = 2150,
              .path_legend = 2200,
              .parameter_screen = 2300,
              .run_frame = 2400,
              .run_frame_processing = 2500,
              .framed_header = 3100,
              .plain_header = 3200,
              .next_field = 3300,
              .previous_field = 3400,
              .path_help = 3500,
              .field_help = {3600, 3700, 3800, 3900, 4000, 4100, 4200},
              .key_prompt = 4300,
              .format_with_commas = 4400,
              .blink_cursor = 4500,
              .error_trap = 4600,
              .elapsed_time_exit = 4700,
          },
      .processing = RunOrdlProcessing,
      .usage = kUsage,
      .field_key_hook = OrdlFieldKey,
      .backup_code = kOrdlBackupScreen.backup_code,
  };
  return profile;
}

}  // namespace sorter
