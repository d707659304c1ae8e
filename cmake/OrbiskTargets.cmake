# Helpers that keep every module's CMakeLists.txt to a few lines.
#
# orbisk_module(<target> [DEPENDS <libs...>] [INCLUDE_ROOT <dir>] [QT_TEST_MAIN]
#               [TEST_DEPENDS <libs...>] [FIXTURE_TESTS <gtest filter> FIXTURES <names...>]
#               [SERIAL_TESTS <gtest filter>])
#   Builds the product sources of the calling folder into a static library and
#   its tests into <target>_tests, run by CTest (see orbisk_sources for which is
#   which). The include root (default: the parent folder) is public, so headers
#   are included as "<folder>/<file>.h". QT_TEST_MAIN: the tests run inside a
#   QApplication (widget tests). The tests that FIXTURE_TESTS matches need the
#   CTest fixtures FIXTURES (recorded test folders, for instance) set up first.
#   The tests that SERIAL_TESTS matches run alone (see orbisk_tests).

function(orbisk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# orbisk_test_code(<target>)
#   Compiles a test program's own sources for a quick build: the code under
#   test keeps the build's optimisation and checks, but test bodies are mostly
#   expanded macros whose optimisation and full debug information took half of
#   their compile time (two thirds under the sanitizers), and whose checks for
#   undefined behaviour another quarter. Line tables still give every failure
#   and sanitizer report its source lines.
function(orbisk_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og> $<$<CONFIG:Debug>:-O0 -fno-sanitize=undefined> -g1)
endfunction()

# orbisk_sources(<product_var> <test_var>)
#   Splits the *.cpp of the calling folder. A test is a *_test.cpp with no header
#   of its own: the class StoredTest lives in stored_test.h/.cpp and is product
#   code, its tests are in stored_test_test.cpp. Configuring fails when a file on
#   either side looks like the other (a test without a GoogleTest case, product
#   code with one), so no source can silently land on the wrong side.
function(orbisk_sources product_var test_var)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(products)
  set(tests)
  foreach(source ${all})
    string(REGEX REPLACE "\\.cpp$" ".h" header ${source})
    file(STRINGS ${source} cases REGEX "^[ \t]*(TYPED_)?TEST(_F|_P)?\\(")
    if(source MATCHES "_test\\.cpp$" AND NOT EXISTS ${header})
      if(NOT cases)
        message(FATAL_ERROR "${source} is named as a test but defines no GoogleTest case: "
                            "give product code a header of its own, or add its tests")
      endif()
      list(APPEND tests ${source})
    else()
      if(cases)
        message(FATAL_ERROR "${source} defines GoogleTest cases but is built as product code: "
                            "tests go in a *_test.cpp without a header of its own")
      endif()
      list(APPEND products ${source})
    endif()
  endforeach()
  set(${product_var} ${products} PARENT_SCOPE)
  set(${test_var} ${tests} PARENT_SCOPE)
endfunction()

function(orbisk_module target)
  cmake_parse_arguments(M "QT_TEST_MAIN" "INCLUDE_ROOT;FIXTURE_TESTS;SERIAL_TESTS" "DEPENDS;TEST_DEPENDS;FIXTURES"
                        ${ARGN})
  if(NOT M_INCLUDE_ROOT)
    get_filename_component(M_INCLUDE_ROOT ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  endif()
  orbisk_sources(sources tests)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${M_INCLUDE_ROOT})
  target_link_libraries(${target} PUBLIC ${M_DEPENDS})
  orbisk_warnings(${target})
  set(qt_main)
  if(M_QT_TEST_MAIN)
    set(qt_main QT_TEST_MAIN)
  endif()
  orbisk_tests(${target}_tests DEPENDS ${target} ${M_TEST_DEPENDS} ${qt_main}
               FIXTURE_TESTS "${M_FIXTURE_TESTS}" FIXTURES ${M_FIXTURES} SERIAL_TESTS "${M_SERIAL_TESTS}")
endfunction()

# The headers nearly every source includes: the standard ones, and Qt's in
# nearly every widget (the test-only ones among them are QSignalSpy and QTest).
set(ORBISK_STANDARD_HEADERS
  <algorithm> <chrono> <cmath> <filesystem> <fstream> <functional> <memory> <optional> <sstream>
  <string> <thread> <vector>)
set(ORBISK_WIDGET_HEADERS
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QImage> <QLabel> <QLineEdit>
  <QListWidget> <QPainter> <QPushButton> <QRadioButton> <QSignalSpy> <QSpinBox> <QTableView>
  <QTest> <QTimer> <QTreeWidget> <QWidget>)

# orbisk_test_headers(<target> [WIDGETS])
#   Precompiles the GoogleTest and standard headers that nearly every test
#   includes (WIDGETS: and the Qt headers of nearly every widget test): parsing
#   them took a third to a half of each test's compile time. testing/
#   builds each header once; every test program reuses one of them, its flags
#   and definitions matching the one it reuses.
function(orbisk_test_headers target)
  cmake_parse_arguments(H "WIDGETS" "" "" ${ARGN})
  set(widget_headers)
  if(H_WIDGETS)
    set(widget_headers ${ORBISK_WIDGET_HEADERS})
  endif()
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> ${widget_headers} ${ORBISK_STANDARD_HEADERS})
endfunction()

# The headers nearly every product source includes: the standard ones, and
# Eigen's and OpenCV's core.
set(ORBISK_LIBRARY_HEADERS ${ORBISK_STANDARD_HEADERS} <Eigen/Core> <opencv2/core/mat.hpp>)

# orbisk_library_headers(<target> [WIDGETS | OWN])
#   Reuses for the product library <target> the ORBISK_LIBRARY_HEADERS (WIDGETS:
#   and Qt's widget headers), precompiled once for all product libraries by
#   libraries/precompiled: parsing them took about a third of each source's
#   compile time, and precompiling them again for each library cost as much as
#   a small library's sources saved. A library built with other flags or
#   definitions (-pthread, say) cannot reuse them: the compiler then warns that
#   the precompiled header is not used. OWN: precompiles them for <target>
#   alone, with its own flags, for a library whose optimisation flags differ
#   (a precompiled header's inline code keeps the flags it was built with).
function(orbisk_library_headers target)
  cmake_parse_arguments(H "WIDGETS;OWN" "" "" ${ARGN})
  if(H_OWN)
    target_precompile_headers(${target} PRIVATE ${ORBISK_LIBRARY_HEADERS})
  elseif(H_WIDGETS)
    target_precompile_headers(${target} REUSE_FROM orbisk_widget_library_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM orbisk_library_pch)
  endif()
endfunction()

# orbisk_without_gcc12_string_warnings(<sources...>)
#   GCC 12 warns of copies out of bounds inside std::string's operator+ in these
#   sources once they are compiled with the precompiled headers: false warnings
#   of that compiler (clang gives none). Only these sources, and only with
#   GCC 12, go without them.
function(orbisk_without_gcc12_string_warnings)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS
                                "-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread")
  endif()
endfunction()

# orbisk_test_path(<target> <function> <path>)
#   Defines orbisk::test::<function>() (declared in testing/test_paths.h) in
#   the test program <target> as <path>, which may hold generator expressions.
#   The path goes into a generated source of its own instead of a compile
#   definition: every other object then holds no path of this checkout, and the
#   compiler cache serves a clone in any folder.
function(orbisk_test_path target function path)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_${function}.cpp)
  file(GENERATE OUTPUT ${source} CONTENT
       "#include \"testing/test_paths.h\"\n\nstd::filesystem::path orbisk::test::${function}() { return \"${path}\"; }\n")
  target_sources(${target} PRIVATE ${source})
endfunction()

# orbisk_test_program(<target> [QT_TEST_MAIN])
#   Builds the test program <target> as every test program is built: with
#   the test main (QT_TEST_MAIN: inside a QApplication), the precompiled test
#   headers that main's flags match, and test code's quick compile.
function(orbisk_test_program target)
  cmake_parse_arguments(P "QT_TEST_MAIN" "" "" ${ARGN})
  if(P_QT_TEST_MAIN)
    target_link_libraries(${target} PRIVATE orbisk_qt_test_main)
    target_precompile_headers(${target} REUSE_FROM orbisk_widget_test_pch)
  else()
    target_link_libraries(${target} PRIVATE orbisk_test_main)
    target_precompile_headers(${target} REUSE_FROM orbisk_test_pch)
  endif()
  orbisk_warnings(${target})
  orbisk_test_code(${target})
endfunction()

# orbisk_test_batches(<test program>...)
#   Compiles each test program's sources in batches of up to sixteen files: a
#   test source spent most of its compile time loading the precompiled headers
#   and instantiating the GoogleTest and Qt templates its neighbours instantiate
#   too. Sixteen took a fifth less than eight and stays near 1 GB of memory
#   under the sanitizers; one batch per program would take more. The files of one batch share a translation unit, so a name local to one
#   test file (in an unnamed namespace, or static) must not be declared in
#   another file of the same program.
function(orbisk_test_batches)
  if(BUILD_TESTING)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# How every test program's tests become CTest tests: each test on its own,
# found as the suite starts. A parameter that GoogleTest prints as bytes (a
# struct's, holding addresses) put into the test's name bytes that differ at
# every run: CTest kept no test time for it, and the name of one that failed
# could not be given to run it again. Named cases keep their names, the others
# are numbered.
set(ORBISK_TEST_DISCOVERY DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)

# orbisk_tests(<target> DEPENDS <libs...> [QT_TEST_MAIN] [FIXTURE_TESTS <filter> FIXTURES <names...>]
#              [SERIAL_TESTS <filter>])
#   Every test of the calling folder in one test program; small fixtures
#   sit in its testdata/ folder, reachable as orbisk::test::TestDataDir().
#   SERIAL_TESTS: the tests that assert a promised time bound. They run alone,
#   so that the suite's own load does not decide whether the bound holds; each
#   is registered once, needing the FIXTURES when FIXTURE_TESTS also matches it.
function(orbisk_tests target)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(T "QT_TEST_MAIN" "FIXTURE_TESTS;SERIAL_TESTS" "DEPENDS;FIXTURES" ${ARGN})
  orbisk_sources(products tests)
  if(NOT tests)
    return()
  endif()
  add_executable(${target} ${tests})
  target_link_libraries(${target} PRIVATE ${T_DEPENDS})
  set(qt_main)
  if(T_QT_TEST_MAIN)
    set(qt_main QT_TEST_MAIN)
  endif()
  orbisk_test_program(${target} ${qt_main})
  orbisk_test_path(${target} TestDataDir "${CMAKE_CURRENT_SOURCE_DIR}/testdata")
  set(environment ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  string(JOIN ":" apart ${T_FIXTURE_TESTS} ${T_SERIAL_TESTS})
  set(rest)
  if(apart)
    set(rest TEST_FILTER "-${apart}")
  endif()
  gtest_discover_tests(${target} ${ORBISK_TEST_DISCOVERY} ${rest} PROPERTIES ${environment})
  set(fixtures)
  if(T_FIXTURE_TESTS)
    set(fixture_filter "${T_FIXTURE_TESTS}")
    if(T_SERIAL_TESTS)
      set(fixture_filter "${T_FIXTURE_TESTS}-${T_SERIAL_TESTS}")
    endif()
    gtest_discover_tests(${target} ${ORBISK_TEST_DISCOVERY}
      TEST_FILTER "${fixture_filter}"
      PROPERTIES ${environment} FIXTURES_REQUIRED "${T_FIXTURES}")
    set(fixtures FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  if(T_SERIAL_TESTS)
    gtest_discover_tests(${target} ${ORBISK_TEST_DISCOVERY}
      TEST_FILTER "${T_SERIAL_TESTS}"
      PROPERTIES ${environment} RUN_SERIAL TRUE ${fixtures})
  endif()
endfunction()

# orbisk_screen_tests(<target> <name>)
#   Runs each test of the test program <target> once for each screen a person
#   may have (1366x768 and 1920x1080, at scale 1.0 and 1.5), offscreen, as the
#   tests <name>_<screen>@<scale>.<test>: each a case of its own, so that the
#   suite runs them side by side; they need the recorded tests
#   (QuenmarkRecordings). (gtest_discover_tests reads a TIMEOUT among its
#   properties as its own: the suite's timeout holds.)
function(orbisk_screen_tests target name)
  foreach(screen 1366x768 1920x1080)
    string(REPLACE "x" ";" size ${screen})
    list(GET size 0 width)
    list(GET size 1 height)
    set(config ${CMAKE_CURRENT_BINARY_DIR}/screen_${screen}.json)
    file(WRITE ${config} "{ \"screens\": [ { \"name\": \"layout\", \"x\": 0, \"y\": 0, \"width\": ${width}, "
                         "\"height\": ${height}, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
    foreach(scale 1.0 1.5)
      gtest_discover_tests(${target} ${ORBISK_TEST_DISCOVERY}
        TEST_PREFIX "${name}_${screen}@${scale}."
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${config}"
                   ENVIRONMENT_MODIFICATION "QT_SCALE_FACTOR=set:${scale}"
                   FIXTURES_REQUIRED QuenmarkRecordings)
    endforeach()
  endforeach()
endfunction()
