// The titles list on its own: every sorted line as an entry behind the
// head that echoes the options, and the progress box it leaves.
#include "dupfind/titles_list.h"

#include <gtest/gtest.h>

#include <string>

#include "dupfind/tests/dupfind_test_support.h"
#include "dupfind/twnl_counts.h"
#include "mmdb/work_file_line.h"
#include "platform/screen.h"
#include "tests/support/program_run.h"
#include "tests/support/text_files.h"
#include "titlework/outside_sort.h"

namespace {

using platform::RowText;

TEST(TitlesListTest, ListsEverySortedLineBehindTheOptionHead) {
  testing_support::ScratchDirectory dir;
  // Characters three to six become the four answers in the head, here Y, N, Y, Y; the mix would
  // show up a swap of the two filter options.
  dupfind_testing::StartStep("YNYNYY");
  // Set by hand, since the step that gathers titles does not run here; it equals the number of
  // lines written below.
  dupfind::Counts().titles_gathered = 2;
  // Both lines carry the key 123CAKE1, yet each must get its own entry, in file order and without
  // the key.
  dir.Write(titlework::kSortedWorkFile,
            testing_support::CrLfText(std::initializer_list<std::string>{
                mmdb::WorkFileLine("123CAKE1", "123 Cake #1", 7, "C:\\MM\\"),
                mmdb::WorkFileLine("123CAKE1", "1-2-3 Cake 1", 12345, ".\\"),
            }));
  dupfind::WriteTitlesList();
  // Titles are padded to 61 columns (11 + 50, 12 + 49) and numbers right-aligned in six, which
  // 12,345 fills with its comma.
  EXPECT_EQ(dir.Read("TITLES.TXT"),
            "      Ignore special characters such as !@#$%^&*() ? : <Y>\r\n"
            "\r\n"
            "      Ignore numerics such as 0123456789 ?           : <N>\r\n"
            "\r\n"
            "      Include subset matches which start the same ?  : <Y>\r\n"
            "\r\n"
            "      Include recipes flagged for deletion ?         : <Y>\r\n"
            "\r\n\r\n"
            "Title" +
                std::string(56, ' ') + "Number Database\r\n" + "-----" +
                std::string(56, ' ') + "------ --------\r\n" + "\r\n" +
                "123 Cake #1" + std::string(50, ' ') + "     7 C:\\MM\\\r\n" +
                "1-2-3 Cake 1" + std::string(49, ' ') + "12,345 .\\\r\n");
  EXPECT_EQ(RowText(11).substr(14, 37),
            "Saving sorted titles list:          2");
  EXPECT_EQ(RowText(12).substr(39, 13), ":     100.00%");
  // In code page 437 these bytes are the double-line top left corner, and the next pair the bottom
  // right one.
  EXPECT_EQ(RowText(9).substr(12, 2), "\xC9\xCD");
  EXPECT_EQ(RowText(14).substr(52, 2), "\xCD\xBC");
}

}  // namespace
