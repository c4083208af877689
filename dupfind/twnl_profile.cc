/*
 * Describes TWNL to the shell as one constant record: its names, screen texts, option fields,
 * section numbers and the function that does the work. The shell can thus run the program through
 * the record, reaching the option table through TwnlFields and the processing through a function
 * pointer.
 */
#include "dupfind/twnl_profile.h"

#include "dupfind/twnl_fields.h"
#include "dupfind/twnl_processing.h"

namespace dupfind {
namespace {

// File names here are plain text, repeated from the profile below and from the processing code, so
// a renamed file has to be changed here too. The two work files exist only during a run: the sort
// step leaves TMP001.SRT alone, and RunTwnlProcessing deletes that after the summary.
constexpr std::string_view kUsage =
    "Usage: TWNL\n"
    "       TWNL --batch [--json]\n"
    "       TWNL --backups PATH\n"
    "       TWNL --help | --version\n"
    "\n"
    "Twinlo gathers the titles of up to 90 Meal-Master (tm) 8.0x databases,\n"
    "compares them in a normalised form and reports groups of potential\n"
    "duplicate recipes; it can also write the sorted list of all titles.\n"
    "\n"
    "Files in the current directory: TWNL.PRM (settings), colors.mmf "
    "(colours,\n"
    "read only), TMP001.TXT and TMP001.SRT (work files, sorted by QSORT).\n"
    "Files in each database directory: INDEX.MME is only read; Twinlo never\n"
    "changes a database.\n"
    "Reports in the output directory: DUPES.TXT, TITLES.TXT.\n";

}  // namespace

const shell::ProgramProfile& TwnlProfile() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference. Some values must agree: option_count, the entries of kFields and the numbers in
  // field_help are all six, and the version stands both in version_text and in the banner. The
  // section numbers leave a gap between 2600 and 3100 for the processing steps, which use 2700 to
  // 3050 from twnl_sections.h; a new section needs a number not yet taken, or an error report
  // could not tell the two apart.
  static const shell::ProgramProfile profile = {
      .program_code = "TWNL",
      .long_name = "Twinlo",
      .version_text = "1.60",
      .option_count = 6,
      .parameter_file = "TWNL.PRM",
      .banner_column = 13,
      .banner =
          {
              "TTTTTT  W    W  N    N  L                                 ",
              "  TT    W    W  NN   N  L        TWNL Version 1.60        ",
              "  TT    W WW W  N N  N  L               T W I N L O       ",
              "  TT    WW  WW  N  N N  L        for Meal-Master (tm) 8.0x",
              "  TT    W    W  N   NN  LLLLLL                            ",
          },
      .header_blanks = 13,
      .description =
          {
              "      Twinlo will examine and compare several MM databases for "
              "Recipes",
              "      appearing to be duplicates based on the operators "
              "selected criteria.",
          },
      .output_probe_file = "DUPES.TXT",
      .output_note = "   [DUPES.TXT/TITLES.TXT in current directory]",
      .example_text = " (eg. C:\\MM\\)",
      .error_mark_prefix = " [",
      .error_mark_end_column = 73,
      .path_help =
          {
              "Before Twinlo can look for duplicate recipes you need to "
              "specify what your",
              "recipe database(s) and Twinlo output paths are. Do not include "
              "a file name",
              "as Twinlo already knows them. An example of some valid path "
              "names:",
          },
      .legend_blanks = 2,
      .fields = TwnlFields(),
      .sections =
          {
              .error_table = 300,
              .key_table = 400,
              .parameter_probe = 500,
              .parameter_read = 600,
              .start_up_end = 700,
              .path_draw = 800,
              .path_draw_output = 900,
              .path_draw_rows = 1000,
              .path_draw_end = 1100,
              .edit_loop = 1200,
              .edit_key_lookup = 1300,
              .key_actions = 1400,
              .commit_field = 1500,
              .page_next = 2200,
              .path_legend = 2300,
              .parameter_screen = 2400,
              .run_frame = 2500,
              .run_frame_processing = 2600,
              .framed_header = 3100,
              .plain_header = 3200,
              .next_field = 3300,
              .previous_field = 3400,
              .path_help = 3500,
              .field_help = {3600, 3700, 3800, 3900, 4000, 4100},
              .key_prompt = 4200,
              .format_with_commas = 4300,
              .blink_cursor = 4400,
              .error_trap = 4500,
              .elapsed_time_exit = 4600,
          },
      .processing = RunTwnlProcessing,
      .usage = kUsage,
      .reads_databases_only = true,
  };
  return profile;
}

}  // namespace dupfind
