# Installing and packaging: the four programs, their lower-case names and
# their man pages. `cmake --install` honours --prefix and DESTDIR; `cpack -G
# DEB` makes the Debian package from the same rules.
include(GNUInstallDirs)

set(MM_PROGRAMS RBRX ORDL TWNL QSORT)
install(TARGETS ${MM_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The links are made once here, relative, and installed as they are, so
# --prefix, DESTDIR and the package's staging root all get the same link.
set(mm_links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${mm_links}/bin ${mm_links}/man1)
foreach(program IN LISTS MM_PROGRAMS)
  string(TOLOWER ${program} lower)
  file(CREATE_LINK ${program} ${mm_links}/bin/${lower} SYMBOLIC)
  file(CREATE_LINK ${lower}.1 ${mm_links}/man1/${program}.1 SYMBOLIC)
  list(APPEND mm_bin_links ${mm_links}/bin/${lower})
  list(APPEND mm_man_links ${mm_links}/man1/${program}.1)
  list(APPEND mm_man_pages ${CMAKE_SOURCE_DIR}/man/${lower}.1)
endforeach()
install(FILES ${mm_bin_links} DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${mm_man_pages} ${mm_man_links}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mealmaster-utils)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rubrix, Ordelle and Twinlo maintainers")
set(CPACK_PACKAGE_CONTACT "mmsuite maintainers <mmsuite@lists.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "category cleaner, sorter and duplicate finder for Meal-Master databases")
# Lines of at most 80 columns, as dpkg shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Full-screen terminal utilities for the recipe databases of\n"
  "Meal-Master (tm) 8.0x: RBRX (Rubrix) cleans recipe categories against\n"
  "each database's category table, ORDL (Ordelle) cleans titles and sorts\n"
  "a database by title, TWNL (Twinlo) reports potential duplicate recipes\n"
  "across up to 90 databases. QSORT is their sort program.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays in the build tree; the package carries the
# programs alone.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The real library versions when the tool that reads them is there; a
# plain line that any current Debian or Ubuntu satisfies otherwise.
find_program(MM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MM_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
# `make package_source` takes the sources, not the build folders beside them.
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/")
include(CPack)
