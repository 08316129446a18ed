# The login window and the screen lock waiting for a password: the process's CPU beside a
# plain window with the same password field, on an X display (a virtual one of its own
# when none is given).
if(QARVEL_BUILD_GUI AND TARGET QarvelUI)
  find_package(Qt5 REQUIRED COMPONENTS Test)
  qarvel_add_bench(idle_windows QarvelUI Qt5::Widgets Qt5::Test)
  target_include_directories(bench_idle_windows PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  if(TARGET QarvelStyle AND TARGET Lavendra)
    add_dependencies(bench_idle_windows QarvelStyle Lavendra)
  endif()
endif()
