# The map dialog's CPU while nothing changes, beside a plain QPainter widget, on a virtual X server.
if(QARVEL_BUILD_GUI AND TARGET Zandor)
  qarvel_add_bench(idle_map Zandor Base Qt5::Widgets)
  target_include_directories(bench_idle_map PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  # It logs through the shipped rolling configuration, as the programs do.
  set_property(TARGET bench_idle_map PROPERTY QARVEL_ROLLING_LOG ON)
endif()
