qarvel_add_bench(ws_calls QarvelCore webservice sitesim_lib)
target_compile_definitions(bench_ws_calls PRIVATE
  QARVEL_SITE_SCENARIO="${PROJECT_SOURCE_DIR}/tools/sitesim/scenarios/site.json")
