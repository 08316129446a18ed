if(TARGET TovrelCore)
  qarvel_add_bench(player_cancel TovrelCore)
endif()
