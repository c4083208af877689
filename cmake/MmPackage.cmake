# SPDX-License-Identifier: MIT
# Installing and packaging: the three programs and their lower-case names
# on PATH, QSORT in the package's libexec folder, the man pages, the
# documents and the Debian copyright and changelog. `cmake --install`
# honours --prefix and DESTDIR; `cpack -G DEB` makes the Debian package
# from the same rules, as `dpkg-buildpackage` does through debian/, and
# `make package_source` the source tarball.

# Whoever publishes the package puts their name here (and, for
# dpkg-buildpackage, in debian/control and debian/changelog).
set(mm_unset_maintainer
    "Unset Maintainer - set MM_PACKAGE_MAINTAINER before publishing <unset@example.org>")
set(MM_PACKAGE_MAINTAINER "${mm_unset_maintainer}"
    CACHE STRING "The Debian package's Maintainer field: Name <address>")

set(MM_PROGRAMS RBRX ORDL TWNL)
install(TARGETS ${MM_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS QSORT RUNTIME DESTINATION ${MM_LIBEXEC_DIR})

# A stripped install (--strip, and the package) also drops the compilers'
# .comment notes, which only say which compiler built the program.
set(mm_installed_programs ${MM_LIBEXEC_DIR}/QSORT)
foreach(program IN LISTS MM_PROGRAMS)
  list(APPEND mm_installed_programs ${CMAKE_INSTALL_BINDIR}/${program})
endforeach()
if(CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program IN ITEMS ${mm_installed_programs})
        execute_process(
          COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\"
          RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR \"objcopy \${program}: \${failed}\")
        endif()
      endforeach()
    endif()")
endif()

# The man pages go compressed, the Debian way, and each upper-case name is
# a link to its page; the programs' lower-case names are links too. Links
# are made once here, relative, and installed as they are, so --prefix,
# DESTDIR and the package's staging root all get the same link.
find_program(MM_GZIP gzip REQUIRED)
set(mm_staged ${CMAKE_BINARY_DIR}/install-staged)
file(MAKE_DIRECTORY ${mm_staged}/bin ${mm_staged}/man1 ${mm_staged}/doc)
function(mm_gzip source gzipped)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${MM_GZIP} -DIN=${source} -DOUT=${gzipped}
            -P ${CMAKE_SOURCE_DIR}/cmake/MmGzip.cmake
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/MmGzip.cmake VERBATIM)
endfunction()

set(mm_man_pages)
foreach(page rbrx ordl twnl mm-qsort)
  mm_gzip(${CMAKE_SOURCE_DIR}/man/${page}.1 ${mm_staged}/man1/${page}.1.gz)
  list(APPEND mm_man_pages ${mm_staged}/man1/${page}.1.gz)
endforeach()
set(mm_links)
foreach(program IN LISTS MM_PROGRAMS)
  string(TOLOWER ${program} lower)
  file(CREATE_LINK ${program} ${mm_staged}/bin/${lower} SYMBOLIC)
  file(CREATE_LINK ${lower}.1.gz ${mm_staged}/man1/${program}.1.gz SYMBOLIC)
  install(FILES ${mm_staged}/bin/${lower} DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND mm_links ${mm_staged}/man1/${program}.1.gz)
endforeach()
install(FILES ${mm_man_pages} ${mm_links}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The documents, with the licence as a machine-readable Debian copyright
# file made from LICENSE.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE mm_licence_lines)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/LICENSE)
set(MM_LICENSE_TERMS)
set(mm_in_terms FALSE)
foreach(line IN LISTS mm_licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(MM_COPYRIGHT_HOLDERS ${CMAKE_MATCH_1})
  elseif(line MATCHES "^Permission ")
    set(mm_in_terms TRUE)
  endif()
  if(mm_in_terms)
    if(line STREQUAL "")
      string(APPEND MM_LICENSE_TERMS " .\n")
    else()
      string(APPEND MM_LICENSE_TERMS " ${line}\n")
    endif()
  endif()
endforeach()
string(STRIP "${MM_LICENSE_TERMS}" MM_LICENSE_TERMS)
set(MM_LICENSE_TERMS " ${MM_LICENSE_TERMS}")
configure_file(cmake/deb/copyright.in ${mm_staged}/doc/copyright @ONLY)
# The changelog is debian/changelog, the one dpkg-buildpackage reads, with
# the maintainer this build was given; rewritten only when that changes it.
file(READ ${CMAKE_SOURCE_DIR}/debian/changelog mm_changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/debian/changelog)
if(NOT mm_changelog MATCHES "^${MM_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog does not begin with version "
                      "${PROJECT_VERSION} of ${MM_PACKAGE_NAME}")
endif()
string(REPLACE "${mm_unset_maintainer}" "${MM_PACKAGE_MAINTAINER}"
       mm_changelog "${mm_changelog}")
set(mm_staged_changelog)
if(EXISTS ${mm_staged}/doc/changelog)
  file(READ ${mm_staged}/doc/changelog mm_staged_changelog)
endif()
if(NOT mm_staged_changelog STREQUAL mm_changelog)
  file(WRITE ${mm_staged}/doc/changelog "${mm_changelog}")
endif()
# Debian wants the documents over 4 KiB compressed too.
set(mm_documents ${mm_staged}/doc/changelog.gz)
mm_gzip(${mm_staged}/doc/changelog ${mm_staged}/doc/changelog.gz)
foreach(document README.md RELIABILITY.md)
  mm_gzip(${CMAKE_SOURCE_DIR}/${document} ${mm_staged}/doc/${document}.gz)
  list(APPEND mm_documents ${mm_staged}/doc/${document}.gz)
endforeach()
install(FILES ${mm_staged}/doc/copyright ${mm_documents}
        DESTINATION ${MM_DOC_DIR})
add_custom_target(mm_documents ALL DEPENDS ${mm_man_pages} ${mm_documents})

# What only the Debian package carries: lintian's notes on the texts the
# programs show word for word. Left out of a plain install; cpack installs
# both components.
install(FILES cmake/deb/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME ${MM_PACKAGE_NAME} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${MM_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Rubrix, Ordelle and Twinlo authors")
set(CPACK_PACKAGE_CONTACT ${MM_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "category cleaner, sorter and duplicate finder for Meal-Master databases")
# Lines of at most 80 columns, as dpkg shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Full-screen terminal utilities for the recipe databases of\n"
  "Meal-Master (tm) 8.0x: RBRX (Rubrix) cleans recipe categories against\n"
  "each database's category table, ORDL (Ordelle) cleans titles and sorts\n"
  "a database by title, TWNL (Twinlo) reports potential duplicate recipes\n"
  "across up to 90 databases.")
# Debug information stays in the build tree; the package carries the
# programs alone. The DEB generator installs under /usr by itself.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MM_PACKAGE_MAINTAINER})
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
find_program(MM_DPKG_DEB dpkg-deb)
set(CPACK_MM_DPKG_DEB ${MM_DPKG_DEB})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb/MmInstalledSize.cmake)

# `make package_source`: the sources alone, in one folder named after the
# package, without the version control data and the build folders. The
# patterns are regular expressions that pass through CPackSourceConfig.cmake
# once more, hence the doubled backslashes.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${MM_PACKAGE_NAME}-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git(/|$)" "/build[^/]*/" "/obj-[^/]*/"
    "/debian/(\\\\.debhelper|mealmaster-utils[^/]*|tmp)/"
    "/debian/(files|[^/]*\\\\.substvars|debhelper-build-stamp)$")
set(CPACK_INSTALL_CMAKE_PROJECTS
    ${CMAKE_BINARY_DIR} ${PROJECT_NAME} Unspecified /
    ${CMAKE_BINARY_DIR} ${PROJECT_NAME} debian /)
include(CPack)
