# SPDX-License-Identifier: MIT
# One library per room, made of every .cc in the folder except *_main.cc, and
# one test program made of every tests/*_test.cc. Adding a file needs no edit
# here.
function(mm_room name)
  cmake_parse_arguments(R "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  list(FILTER srcs EXCLUDE REGEX "_main\\.cc$")
  if(srcs)
    add_library(mm_${name} STATIC ${srcs})
    target_link_libraries(mm_${name} PUBLIC ${R_DEPS})
  else()
    add_library(mm_${name} INTERFACE)
    target_link_libraries(mm_${name} INTERFACE ${R_DEPS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cc)
  if(tests AND BUILD_TESTING)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE mm_${name} ${R_TEST_DEPS}
                          GTest::gtest_main)
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "MM_BIN_DIR=${MM_BIN_DIR};MM_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
endfunction()
