# Helpers that keep every module's CMakeLists.txt to a few lines.
#
# orbisk_module(<target> [DEPENDS <libs...>] [INCLUDE_ROOT <dir>] [QT_TEST_MAIN])
#   Builds every *.cpp of the calling folder, except *_test.cpp, into a static
#   library. Every *_test.cpp of the folder goes into <target>_tests, run by CTest.
#   The include root (default: the parent folder) is public, so headers are
#   included as "<folder>/<file>.h". QT_TEST_MAIN: the tests run inside a
#   QApplication (widget tests).

function(orbisk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

function(orbisk_module target)
  cmake_parse_arguments(M "QT_TEST_MAIN" "INCLUDE_ROOT" "DEPENDS;TEST_DEPENDS" ${ARGN})
  if(NOT M_INCLUDE_ROOT)
    get_filename_component(M_INCLUDE_ROOT ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${M_INCLUDE_ROOT})
  target_link_libraries(${target} PUBLIC ${M_DEPENDS})
  orbisk_warnings(${target})
  set(qt_main)
  if(M_QT_TEST_MAIN)
    set(qt_main QT_TEST_MAIN)
  endif()
  orbisk_tests(${target}_tests DEPENDS ${target} ${M_TEST_DEPENDS} ${qt_main})
endfunction()

# orbisk_tests(<target> DEPENDS <libs...> [QT_TEST_MAIN])
#   Every *_test.cpp of the calling folder in one test program; small fixtures
#   sit in its testdata/ folder, reachable as TESTDATA_DIR.
function(orbisk_tests target)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(T "QT_TEST_MAIN" "" "DEPENDS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${target} ${tests})
  if(T_QT_TEST_MAIN)
    target_link_libraries(${target} PRIVATE ${T_DEPENDS} orbisk_qt_test_main)
  else()
    target_link_libraries(${target} PRIVATE ${T_DEPENDS} orbisk_test_main)
  endif()
  target_compile_definitions(${target} PRIVATE
    TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/testdata")
  orbisk_warnings(${target})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
