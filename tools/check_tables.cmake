# Regenerates the generated units into WORK_DIR and compares them byte for byte with the
# committed ones in COMMITTED_DIR. UNITS names them; by default the VSOP87B term tables and
# their shared-frequency tables.
if(NOT IS_DIRECTORY "${INPUT_DIR}")
  message("SKIPPED: the published files are not at ${INPUT_DIR}")
  return()
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${GENERATOR}" "${INPUT_DIR}" "${WORK_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed (${status})")
endif()
if(NOT DEFINED UNITS)
  set(UNITS mercuryB venusB earthB marsB jupiterB saturnB uranusB neptunB
    mercuryB_shared venusB_shared earthB_shared marsB_shared jupiterB_shared saturnB_shared uranusB_shared
    neptunB_shared)
endif()
foreach(unit ${UNITS})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    "${WORK_DIR}/${unit}.cpp" "${COMMITTED_DIR}/${unit}.cpp" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${unit}.cpp differs from the regenerated ${WORK_DIR}/${unit}.cpp")
  endif()
endforeach()
