if(TARGET TovrelUI)
  # The loads go through the player's window, offscreen, with the map library behind it.
  qarvel_add_bench(player TovrelUI)
  target_include_directories(bench_player PRIVATE ${PROJECT_SOURCE_DIR}/tests/player)
endif()
