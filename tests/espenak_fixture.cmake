# The checked-in catalogue fixture is what tools/espenak_eclipses.py makes of ../shared/eclipses,
# byte for byte; skipped (by its message) where the published files are not at hand.
if(NOT EXISTS "${SHARED}/se1901.html")
  message("the published catalogues are not at ${SHARED}: skipped")
  return()
endif()
execute_process(COMMAND "${PYTHON}" "${TOOL}" "${SHARED}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed: ${status}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${FIXTURE}" RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${FIXTURE} differs from what ${TOOL} makes of ${SHARED}: regenerate it")
endif()
