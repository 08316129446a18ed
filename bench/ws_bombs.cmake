qarvel_add_bench(ws_bombs webservice)
# The bombs are the tests' compressed streams (tests/common/Compressed.h).
target_link_libraries(bench_ws_bombs PRIVATE qarvel_test_compressed)
