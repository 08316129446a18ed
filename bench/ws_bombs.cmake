qarvel_add_bench(ws_bombs webservice)
# The bombs are the tests' compressed streams (tests/common/Compressed.h).
qarvel_pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
find_package(ZLIB REQUIRED)
target_include_directories(bench_ws_bombs PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_link_libraries(bench_ws_bombs PRIVATE PkgConfig::BROTLIENC ZLIB::ZLIB)
