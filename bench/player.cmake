if(TARGET TovrelCore)
  qarvel_add_bench(player TovrelCore)
endif()
