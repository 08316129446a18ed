if(QARVEL_BUILD_GUI AND TARGET QarvelUI AND TARGET Zandor)
  qarvel_add_bench(screenshot QarvelUI Zandor Qt5::Widgets)
endif()
