if(QARVEL_BUILD_GUI AND TARGET TovrelUI)
  qarvel_add_bench(player_table TovrelUI Qt5::Widgets)
endif()
