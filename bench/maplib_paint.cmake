if(QARVEL_BUILD_GUI)
  qarvel_add_bench(maplib_paint Zandor Qt5::Widgets)
endif()
