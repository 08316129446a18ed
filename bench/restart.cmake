if(TARGET zor_net_client_static)
  qarvel_add_bench(restart QarvelCore zor_net_client_static)
  target_include_directories(bench_restart PRIVATE ${PROJECT_SOURCE_DIR}/tests/netclient
                                                   ${PROJECT_SOURCE_DIR}/tests/core/messaging)
endif()
