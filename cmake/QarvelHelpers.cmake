# Small helpers shared by every folder of the tree.

# Adds a folder when it holds a CMakeLists.txt: deliverables appear as their code does.
function(qarvel_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# pkg_check_modules, asking pkg-config at every configure. FindPkgConfig asks it at the first
# configure only and later makes the imported target again from its cache, where an
# "-isystem DIR" of the package's flags (libzmq's, for krb5) stays among the compile options
# instead of joining the include folders: every compile line using the package changed at the
# second configure, and its files were compiled again (ccache missing them too).
macro(qarvel_pkg_check_modules prefix)
  unset(__pkg_config_checked_${prefix} CACHE)
  pkg_check_modules(${prefix} ${ARGN})
endmacro()

# A target whose code holds a test hook, or tests that use one: compiled with QARVEL_TEST_HOOKS
# defined while the option is on (the code asks #ifdef QARVEL_TEST_HOOKS). Only these targets,
# so that the option leaves every other compile as it is.
function(qarvel_test_hooks target)
  if(QARVEL_TEST_HOOKS)
    target_compile_definitions(${target} PRIVATE QARVEL_TEST_HOOKS)
  endif()
endfunction()

# Files of a target are compiled eight to a compiler run (CMake's unity build): they share
# most of their headers and templates, and a cold build takes a third less (the tests' files
# half). Files of one run share one translation unit: a file that gives a name to something
# else than another file of its target does (an anonymous namespace's helper too) is named
# with qarvel_unity_apart in its folder's CMakeLists.txt and compiled alone.
option(QARVEL_UNITY_BUILD "Compile each target's files several to a compiler run" ON)
set(QARVEL_UNITY_BATCH 8 CACHE STRING "Files per compiler run with QARVEL_UNITY_BUILD")
# Only the tests', fuzz targets' and benchmarks' files in batches, the rest file by file: so a
# file of the libraries, programs or tools that does not compile on its own is caught.
option(QARVEL_UNITY_TESTS_ONLY "With QARVEL_UNITY_BUILD, batch only the tests, fuzz targets and benchmarks" OFF)
if(QARVEL_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QARVEL_UNITY_BATCH})
  if(NOT QARVEL_UNITY_TESTS_ONLY)
    set(CMAKE_UNITY_BUILD ON)
  endif()
endif()

# Called first in the folders of the tests, fuzz targets and benchmarks.
macro(qarvel_unity_for_checks)
  if(QARVEL_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
  endif()
endmacro()

# Files of the current folder (paths from it) compiled alone under QARVEL_UNITY_BUILD.
function(qarvel_unity_apart)
  foreach(apart ${ARGN})
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${apart} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# Precompiled headers are off by default: measured with g++ 12 on this tree, a file compiled
# against the whole-module Qt header set takes longer than without it (the 165 MB header is
# mapped and searched for every file), and a precompiled header is never identical twice, so
# ccache misses every file that uses one. QARVEL_PCH=ON brings them back.
option(QARVEL_PCH "Precompiled Qt headers" OFF)

# Precompiled headers: one per set of headers and kind of code (library code is compiled
# position-independent, programs as position-independent executables, and a precompiled
# header only serves code compiled the same way). A small target owns each one; every
# target of the same set and kind reuses it, so each set is compiled once per build.
# The owner is compiled with what all its users share: the Qt modules of its set and the
# logger's flags (every user links Base, which brings them); a precompiled header built
# with other definitions than its user's is not used (gcc) or refused (clang).
set(QARVEL_PCH_CORE <QtCore/QtCore> <string> <vector> <map> <memory> <mutex>)
set(QARVEL_PCH_GUI <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)

function(_qarvel_pch_reuse target set)
  if(NOT QARVEL_PCH OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(kind exe)
  else()
    set(kind lib)
  endif()
  set(owner qarvel_pch_${set}_${kind})
  if(NOT TARGET ${owner})
    if(kind STREQUAL "exe")
      add_executable(${owner} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch/pch_stub.cpp)
    else()
      add_library(${owner} STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch/pch_stub.cpp)
    endif()
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    if(set STREQUAL "gui")
      target_link_libraries(${owner} PRIVATE Qt5::Widgets PkgConfig::LOG4CXX)
      target_precompile_headers(${owner} PRIVATE ${QARVEL_PCH_GUI})
    else()
      target_link_libraries(${owner} PRIVATE Qt5::Core PkgConfig::LOG4CXX)
      target_precompile_headers(${owner} PRIVATE ${QARVEL_PCH_CORE})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# Precompiled Qt headers for a target that uses Qt widgets (QtCore only without the GUI).
function(qarvel_qt_pch target)
  if(QARVEL_BUILD_GUI)
    _qarvel_pch_reuse(${target} gui)
  else()
    _qarvel_pch_reuse(${target} core)
  endif()
endfunction()

# Precompiled QtCore and standard headers for a target of non-GUI code.
function(qarvel_core_pch target)
  _qarvel_pch_reuse(${target} core)
endfunction()

# A test executable whose GoogleTest sources declare a suite ending in "Threads" (TEST,
# TEST_F, TEST_P, TYPED_TEST): those suites run our own threads.
function(_qarvel_has_threads_suites out)
  set(found FALSE)
  foreach(source ${ARGN})
    if(source MATCHES "\\.(cpp|cxx|cc|h)$")
      file(STRINGS ${source} hits LIMIT_COUNT 1
        REGEX "(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t]*[A-Za-z0-9_]*Threads[ \t]*,")
      if(hits)
        set(found TRUE)
        break()
      endif()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The ThreadSanitizer build runs only the suites whose threads are ours: with
# QARVEL_THREADS_SUITES_ONLY an area compiles only its test files that declare such a suite,
# beside its files that declare no test (helpers): the same tests, far fewer files to compile.
option(QARVEL_THREADS_SUITES_ONLY "Test executables hold only their *Threads suites" OFF)

function(_qarvel_threads_sources out)
  set(kept)
  foreach(source ${ARGN})
    if(source MATCHES "\\.cpp$")
      file(STRINGS ${source} tests LIMIT_COUNT 1
        REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\(")
      _qarvel_has_threads_suites(threads ${source})
      if(tests AND NOT threads)
        continue()
      endif()
    endif()
    list(APPEND kept ${source})
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# One test executable per area: every *.cpp under the folder (recursively),
# linked with the shared test main, registered with CTest through gtest discovery.
#
# Labels: the tests of suites whose name ends in "Threads" get the label `threads` (the
# ThreadSanitizer job runs that label; the executables holding such suites are collected
# in the `threads_tests` target). Suites ending in "Timing" (tables of timed trials, whose
# deadlines hold for a plain build) get the label `timing`, which sanitizer runs leave
# out. Every other test gets no label.
#
# COST: areas whose tests take minutes give it, so that a parallel run starts them first
# instead of finishing with them alone (CTest orders by cost; its measured times take over
# once a run has left them). TIMEOUT: seconds after which CTest stops a test of the area
# (900 unless given).
function(qarvel_add_test_area name)
  cmake_parse_arguments(ARG "GUI" "COST;TIMEOUT" "LIBS;UNITY_APART" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(QARVEL_THREADS_SUITES_ONLY)
    _qarvel_threads_sources(sources ${sources})
  endif()
  if(NOT sources)
    return()
  endif()
  set(exe tst_${name})
  add_executable(${exe} ${sources})
  set_property(GLOBAL APPEND PROPERTY QARVEL_TEST_EXECUTABLES ${exe})
  # CTest starts each test through the launcher, in a program folder of its own.
  set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR ${QARVEL_TEST_LAUNCHER})
  add_dependencies(${exe} qarvel_test_launcher)
  if(ARG_GUI)
    target_link_libraries(${exe} PRIVATE qarvel_testmain_gui)
  else()
    target_link_libraries(${exe} PRIVATE qarvel_testmain)
    set_property(GLOBAL APPEND PROPERTY QARVEL_NONGUI_TESTS ${exe})
  endif()
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS})
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/common)
  # Tests that inject faults through the test hooks are built only with them.
  qarvel_test_hooks(${exe})
  qarvel_core_pch(${exe})
  # The code under test keeps the build's optimisation; the tests themselves compile
  # faster at -O1, and in the sanitizer builds (whose libraries are at -O1) at -O0, which
  # saves a third of their compile time there.
  target_compile_options(${exe} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  if(QARVEL_SANITIZE)
    target_compile_options(${exe} PRIVATE -O0)
  endif()
  # A file whose names clash with another's in the same compiler run (QARVEL_UNITY_BUILD) is
  # named in UNITY_APART (paths from the area's folder) and compiled alone.
  qarvel_unity_apart(${ARG_UNITY_APART})

  _qarvel_has_threads_suites(has_threads ${sources})
  if(has_threads)
    set_property(GLOBAL APPEND PROPERTY QARVEL_THREADS_TESTS ${exe})
  endif()

  include(GoogleTest)
  # A hung test (or listing) is stopped after deadlines far beyond the normal case: the
  # operator's whole day under the sanitizers on a machine whose every core is busy takes
  # several minutes.
  set(list_timeout 300)
  set(test_timeout 900)
  if(ARG_TIMEOUT)
    set(test_timeout ${ARG_TIMEOUT})
  endif()
  set(threads_filter "*Threads.*:*Threads/*")
  set(timing_filter "*Timing.*:*Timing/*")
  set(cost 0)
  if(ARG_COST)
    set(cost ${ARG_COST})
  endif()
  gtest_discover_tests(${exe}
    TEST_FILTER "-${threads_filter}:${timing_filter}"
    DISCOVERY_TIMEOUT ${list_timeout} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${test_timeout} COST ${cost})
  gtest_discover_tests(${exe}
    TEST_FILTER "${threads_filter}"
    DISCOVERY_TIMEOUT ${list_timeout} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${test_timeout} COST ${cost} LABELS threads)
  gtest_discover_tests(${exe}
    TEST_FILTER "${timing_filter}"
    DISCOVERY_TIMEOUT ${list_timeout} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${test_timeout} COST ${cost} LABELS timing)
endfunction()

# Files the build puts beside the programs besides its own programs and libraries (settings
# templates, pictures, scenarios): tests copy them into a program folder of their own.
function(qarvel_program_files)
  set_property(GLOBAL APPEND PROPERTY QARVEL_PROGRAM_FILES ${ARGN})
endfunction()

function(_qarvel_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _qarvel_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Writes <build>/program-files.txt: everything the build puts into bin/ except the test
# executables, benchmarks and fuzz targets (helper programs that tests start stay), one path
# a line. The test main (tests/common/ProgramFolder.cpp)
# gives each test a program folder of its own made from it, so that what the programs and
# tests write beside the program never lands in bin/.
function(qarvel_write_program_manifest)
  _qarvel_collect_targets(${PROJECT_SOURCE_DIR} targets)
  get_property(tests GLOBAL PROPERTY QARVEL_TEST_EXECUTABLES)
  set(files)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$"
       OR target MATCHES "^(bench_|fuzz_|qarvel_pch_)" OR target IN_LIST tests)
      continue()
    endif()
    list(APPEND files "$<TARGET_FILE:${target}>")
  endforeach()
  get_property(data GLOBAL PROPERTY QARVEL_PROGRAM_FILES)
  list(APPEND files ${data})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/program-files.txt CONTENT "$<JOIN:${files},\n>\n")
endfunction()

# In a sanitizer build every program, test and fuzz target carries the build's sanitizer
# options (cmake/SanitizerDefaults.cpp.in): leak detection with the suppressions for system
# libraries (tests/lsan.supp), UndefinedBehaviorSanitizer stopping at the first fault, and
# ThreadSanitizer's suppressions (tests/tsan.supp); see there for QARVEL_ROLLING_LOG.
function(qarvel_sanitizer_defaults)
  if(NOT QARVEL_SANITIZE)
    return()
  endif()
  set(QARVEL_LSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/lsan.supp)
  set(QARVEL_TSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/tsan.supp)
  set(QARVEL_ROLLING_LOG_OPTIONS "")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp.in ${CMAKE_BINARY_DIR}/SanitizerDefaults.cpp @ONLY)
  set(QARVEL_ROLLING_LOG_OPTIONS ":new_delete_type_mismatch=0")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp.in
                 ${CMAKE_BINARY_DIR}/SanitizerDefaultsRollingLog.cpp @ONLY)
  _qarvel_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(type STREQUAL "EXECUTABLE" AND NOT imported AND NOT target MATCHES "^qarvel_pch_")
      get_target_property(rolling ${target} QARVEL_ROLLING_LOG)
      if(rolling)
        target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/SanitizerDefaultsRollingLog.cpp)
      else()
        target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/SanitizerDefaults.cpp)
      endif()
    endif()
  endforeach()
endfunction()

function(_qarvel_link_closure target out)
  set(seen ${${out}})
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    return()
  endif()
  get_target_property(direct ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib ${direct} ${interface})
    if(TARGET ${lib} AND NOT lib IN_LIST seen)
      list(APPEND seen ${lib})
      _qarvel_link_closure(${lib} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# With QARVEL_FUZZ every target is compiled with libFuzzer's coverage; only the fuzz targets
# and the libraries they link need it. Elsewhere (the widgets, the programs, the tests) it
# only costs: a fifth more compile time, and a table entry with a load-time relocation per
# branch, which made every start of a window test executable slow.
function(qarvel_fuzz_coverage_where_fuzzed)
  if(NOT QARVEL_FUZZ)
    return()
  endif()
  _qarvel_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(fuzzed)
  foreach(target ${targets})
    if(target MATCHES "^fuzz_")
      list(APPEND fuzzed ${target})
      _qarvel_link_closure(${target} fuzzed)
    endif()
  endforeach()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$"
       AND NOT target IN_LIST fuzzed)
      get_target_property(options ${target} COMPILE_OPTIONS)
      if(options)
        list(REMOVE_ITEM options -fsanitize=fuzzer-no-link)
        set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
      endif()
    endif()
  endforeach()
endfunction()
