# The map dialog's CPU while nothing changes, and the client's main window on a quiet simulated
# site (the simulator runs as a process of its own), beside a plain QPainter widget, on a
# virtual X server.
if(QARVEL_BUILD_GUI AND TARGET Zandor AND TARGET QarvelUI AND TARGET sitesim)
  qarvel_add_bench(idle_map Zandor Base QarvelUI Qt5::Widgets)
  target_include_directories(bench_idle_map PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/tests/ui)
  add_dependencies(bench_idle_map sitesim)
  # It logs through the shipped rolling configuration, as the programs do.
  set_property(TARGET bench_idle_map PROPERTY QARVEL_ROLLING_LOG ON)
endif()
