# A program of the build tree (astro-sky, or python3 importing astrosky), run from a folder
# that holds decoys of the libraries it loads, loads none of them: the loader never
# searches the working directory (an empty element of a run path would make it do so).
#
#   cmake "-DCOMMAND=<program>|<argument>..." -DWORK_DIR=<scratch> -DDECOY=<a shared library>
#         -P check_run_paths.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
foreach(library liberfa.so.1 libsky.so.1 libplanets.so.1 libastro.so.1 libnuk.so.1 libdate-tz.so.3)
  file(COPY_FILE ${DECOY} ${WORK_DIR}/${library})
endforeach()

string(REPLACE "|" ";" command "${COMMAND}")
list(JOIN command " " what)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=libs ${command}
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE trace)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${what} failed (${rc}) from ${WORK_DIR}:\n${trace}")
endif()
if(NOT trace MATCHES "find library=liberfa.so.1")
  message(FATAL_ERROR "${what}: the loader's trace does not show the search for liberfa.so.1")
endif()
# A relative file tried is one in the working directory.
foreach(pattern "trying file=([^/\n][^\n]*)" "trying file=(${WORK_DIR}/[^\n]*)")
  if(trace MATCHES "${pattern}")
    message(FATAL_ERROR "${what} looks for a library in the working directory: ${CMAKE_MATCH_1}")
  endif()
endforeach()
