# SPDX-License-Identifier: MIT
# Where an install puts things. QSORT is the programs' own helper, not a
# command for the user, so it lives in the package's libexec folder, off
# PATH; the programs find it there relative to their own folder.
include(GNUInstallDirs)

set(MM_PACKAGE_NAME mealmaster-utils)
set(MM_LIBEXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/${MM_PACKAGE_NAME})
set(MM_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${MM_PACKAGE_NAME})
file(RELATIVE_PATH MM_LIBEXEC_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/${MM_PACKAGE_NAME})
