if(QARVEL_BUILD_GUI AND TARGET QarvelUI)
  qarvel_add_bench(device_list QarvelUI Qt5::Widgets)
endif()
