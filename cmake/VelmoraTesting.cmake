# GoogleTest from Debian's source tree, built with the same compiler and flags as the code under test.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(VELMORA_GOOGLETEST_DIR "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
add_subdirectory("${VELMORA_GOOGLETEST_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)

# velmora_add_test(NAME SOURCES src... LIBS lib...): one test executable whose cases CTest lists one by one.
# Windows executables run through the Wine emulator that the toolchain file sets.
function(velmora_add_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES TIMEOUT 300)
endfunction()
