# SPDX-License-Identifier: MIT
# Run by cpack after it has made the .deb. Its Installed-Size counts each
# symbolic link at the size of the file it points to, so the lower-case
# names double the programs' share. The field is counted again the way
# dpkg-gencontrol counts it (each file and link rounded up to whole KiB,
# each folder one KiB) and the package rebuilt with dpkg-deb.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  if(NOT CPACK_MM_DPKG_DEB)
    message(WARNING "dpkg-deb not found: the Installed-Size of ${package} "
                    "counts each link at its target's size")
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${CPACK_MM_DPKG_DEB} -R ${package} ${tree}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb -R ${package}: ${failed}")
  endif()

  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${tree}/*)
  set(kib 0)
  foreach(entry IN LISTS entries)
    file(RELATIVE_PATH relative ${tree} ${entry})
    if(relative MATCHES "^DEBIAN(/|$)")
      continue()
    endif()
    if(IS_SYMLINK ${entry})
      file(READ_SYMLINK ${entry} target)
      string(LENGTH "${target}" bytes)
    elseif(IS_DIRECTORY ${entry})
      set(bytes 1024)
    else()
      file(SIZE ${entry} bytes)
    endif()
    math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
  endforeach()

  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}"
         control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  execute_process(
    COMMAND ${CPACK_MM_DPKG_DEB} --root-owner-group -Zgzip -b ${tree} ${package}
    OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb -b ${package}: ${failed}")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
