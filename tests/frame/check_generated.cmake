# Runs a table generator of tools/ and compares its output with the committed
# file, so that the two cannot drift apart.
# Arguments: -DPYTHON=<python3> -DGEN=<tools/gen_*.py> -DOUT=<committed file>
execute_process(COMMAND ${PYTHON} ${GEN} OUTPUT_VARIABLE _got RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${GEN} failed (${_rc})")
endif()
file(READ ${OUT} _want)
if(NOT _got STREQUAL _want)
  message(FATAL_ERROR "${OUT} differs from the output of ${GEN}; regenerate it")
endif()
message(STATUS "${OUT} is what ${GEN} writes")
