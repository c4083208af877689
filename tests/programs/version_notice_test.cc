#include "shell/version_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "sorter/ordl_profile.h"

namespace {

// Each program's notice starts with its own code and version, the line
// scripts read, and goes on with the copyright, licence and warranty.
TEST(VersionNoticeTest, NamesTheProgramThenItsCopyrightLicenceAndWarranty) {
  for (const shell::ProgramProfile* profile :
       {&catclean::RbrxProfile(), &sorter::OrdlProfile(),
        &dupfind::TwnlProfile()}) {
    const std::string notice = shell::VersionNotice(*profile);
    const std::string code(profile->program_code);
    EXPECT_EQ(notice.rfind(code + " 1.60\n", 0), 0u) << notice;
    for (const char* line :
         {"\nCopyright (c) 2026 the Rubrix, Ordelle and Twinlo authors\n",
          "\nLicense MIT: <https://opensource.org/license/mit>.\n",
          "\nThere is NO WARRANTY, to the extent permitted by law.\n",
          "\nMeal-Master (tm) is a registered trademark of its owners.\n"}) {
      EXPECT_NE(notice.find(line), std::string::npos) << code << line;
    }
    EXPECT_EQ(notice.back(), '\n');
  }
}

}  // namespace
