# Small helpers shared by every folder of the tree.

# Adds a folder when it holds a CMakeLists.txt: deliverables appear as their code does.
function(qarvel_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# Precompiled Qt headers for a target that uses Qt. Targets that share the
# same set reuse one precompiled header through REUSE_FROM where possible.
function(qarvel_qt_pch target)
  if(QARVEL_BUILD_GUI)
    target_precompile_headers(${target} PRIVATE
      <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)
  else()
    target_precompile_headers(${target} PRIVATE <QtCore/QtCore>)
  endif()
endfunction()

function(qarvel_core_pch target)
  target_precompile_headers(${target} PRIVATE <QtCore/QtCore> <string> <vector> <map> <memory> <mutex>)
endfunction()

# One test executable per area: every *.cpp under the folder (recursively),
# linked with the shared test main, registered with CTest through gtest discovery.
function(qarvel_add_test_area name)
  cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  set(exe tst_${name})
  add_executable(${exe} ${sources})
  if(ARG_GUI)
    target_link_libraries(${exe} PRIVATE qarvel_testmain_gui)
  else()
    target_link_libraries(${exe} PRIVATE qarvel_testmain)
  endif()
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS})
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/common)
  qarvel_core_pch(${exe})
  include(GoogleTest)
  gtest_discover_tests(${exe}
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
