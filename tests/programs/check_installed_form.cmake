# Installs the build tree into a fresh prefix and runs the installed astro-form there as a
# web server runs it, with a CGI request in its environment: it holds the project's
# libraries itself and needs nothing from the build folder.
#   cmake -DBUILD_DIR=build -DWORK_DIR=dir -P check_installed_form.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
include(${CMAKE_CURRENT_LIST_DIR}/../run_command.cmake)

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component programs)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component runtime)
set(program ${prefix}/bin/astro-form)
if(NOT EXISTS ${program})
  message(FATAL_ERROR "astro-form is not installed in ${prefix}/bin")
endif()

# The project's libraries are linked in: it needs no run path, loads none of them, and
# nothing it loads comes from the build folder.
run(readelf -d ${program})
string(FIND "${out}" "${BUILD_DIR}" into_build)
if(NOT into_build EQUAL -1)
  message(FATAL_ERROR "the installed astro-form has a run path into the build folder:\n${out}")
endif()
run(env -u LD_LIBRARY_PATH ldd ${program})
if(out MATCHES "lib(nuk|astro|planets|sky)\\.so" OR out MATCHES "not found")
  message(FATAL_ERROR "the installed astro-form loads the project's libraries or misses one:\n${out}")
endif()
string(FIND "${out}" "${BUILD_DIR}" from_build)
if(NOT from_build EQUAL -1)
  message(FATAL_ERROR "the installed astro-form loads a library from the build folder:\n${out}")
endif()

# A GET request for Vienna's sky at the March equinox of 2024.
run(env -i REQUEST_METHOD=GET SCRIPT_NAME=/astro-form
  "QUERY_STRING=t.day=20&t.mon=3&t.year=2024&t.hour=3&t.min=6&t.sec=0&lat.deg=48.2&lon.deg=16.4"
  ${program} INPUT_FILE /dev/null)
foreach(piece "^Content-Type: text/html; charset=utf-8" "<!DOCTYPE html>" "<caption>The Sun, the Moon and the planets"
    ">Neptune</th>" "<svg " "</html>\n$")
  if(NOT out MATCHES "${piece}")
    message(FATAL_ERROR "the installed astro-form's answer has no ${piece}:\n${out}")
  endif()
endforeach()
