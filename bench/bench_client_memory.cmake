# The client program's memory and CPU on a large simulated site (runs the program itself).
if(TARGET Qarvel AND TARGET sitesim_lib)
  add_executable(bench_client_memory bench_client_memory.cpp ${PROJECT_SOURCE_DIR}/tests/common/ProgramFolder.cpp)
  target_link_libraries(bench_client_memory PRIVATE sitesim_lib Qt5::Core)
  target_include_directories(bench_client_memory PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  add_dependencies(bench_client_memory Qarvel)
endif()
