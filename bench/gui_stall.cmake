# The client's main window against a slow simulated site: the longest stall of the GUI thread
# with answers at once and with answers held back.
if(QARVEL_BUILD_GUI AND TARGET QarvelUI AND TARGET sitesim_lib)
  qarvel_add_bench(gui_stall QarvelUI sitesim_lib Qt5::Widgets)
endif()
