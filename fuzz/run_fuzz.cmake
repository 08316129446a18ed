# Runs one fuzz target as a test (cmake -P): first every regression input, one by one,
# then, with the fuzzing engine, a fixed number of inputs grown from the seed corpus (or as
# many as fit in MAX_TIME).
#   EXE          the target
#   SEEDS        its seed corpus folder
#   REGRESSIONS  its regression folder (may be missing or empty)
#   WORK         a scratch folder in the build tree (emptied first)
#   ENGINE       ON when the target is built with libFuzzer
#   RUNS         inputs to run with the engine
#   MAX_TIME     seconds the engine run may take at most (0: as long as RUNS takes)
#   MAX_LEN      longest input the engine makes
foreach(var EXE SEEDS REGRESSIONS WORK ENGINE RUNS MAX_TIME MAX_LEN)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_fuzz.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts")

set(regressions)
if(IS_DIRECTORY "${REGRESSIONS}")
  file(GLOB regressions LIST_DIRECTORIES false "${REGRESSIONS}/*")
  list(FILTER regressions EXCLUDE REGEX "/\\.[^/]*$")
  list(SORT regressions)
endif()

if(ENGINE)
  if(regressions)
    execute_process(COMMAND "${EXE}" -artifact_prefix=${WORK}/artifacts/ ${regressions}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "A regression input failed (${result})")
    endif()
  endif()
  execute_process(COMMAND "${EXE}" -runs=${RUNS} -max_total_time=${MAX_TIME} -seed=1 -max_len=${MAX_LEN} -timeout=60
                          -rss_limit_mb=2048 -malloc_limit_mb=1024 -detect_leaks=0 -print_final_stats=1
                          -artifact_prefix=${WORK}/artifacts/ "${WORK}/corpus" "${SEEDS}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The fuzz run failed (${result}); the input that failed is in ${WORK}/artifacts")
  endif()
else()
  # Without the engine: the seeds and the regression inputs, each once.
  execute_process(COMMAND "${EXE}" "${SEEDS}" ${regressions} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "An input failed (${result})")
  endif()
endif()
