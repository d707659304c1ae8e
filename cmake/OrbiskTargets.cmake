# Helpers that keep every module's CMakeLists.txt to a few lines.
#
# orbisk_module(<target> [DEPENDS <libs...>] [INCLUDE_ROOT <dir>])
#   Builds every *.cpp of the calling folder, except *_test.cpp, into a static
#   library. Every *_test.cpp of the folder goes into <target>_tests, run by CTest.
#   The include root (default: the parent folder) is public, so headers are
#   included as "<folder>/<file>.h".

function(orbisk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

function(orbisk_module target)
  cmake_parse_arguments(M "" "INCLUDE_ROOT" "DEPENDS;TEST_DEPENDS" ${ARGN})
  if(NOT M_INCLUDE_ROOT)
    get_filename_component(M_INCLUDE_ROOT ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${M_INCLUDE_ROOT})
  target_link_libraries(${target} PUBLIC ${M_DEPENDS})
  orbisk_warnings(${target})
  orbisk_tests(${target}_tests DEPENDS ${target} ${M_TEST_DEPENDS})
endfunction()

# orbisk_tests(<target> DEPENDS <libs...>)
#   Every *_test.cpp of the calling folder in one test program; small fixtures
#   sit in its testdata/ folder, reachable as TESTDATA_DIR.
function(orbisk_tests target)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(T "" "" "DEPENDS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${target} ${tests})
  target_link_libraries(${target} PRIVATE ${T_DEPENDS} orbisk_test_main)
  target_compile_definitions(${target} PRIVATE
    TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/testdata")
  orbisk_warnings(${target})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
