# What a Python user does, offline: a virtual environment that sees the system's packages
# (NumPy), `pip install --no-build-isolation .` of a copy of the source tree (so that its
# build folders stay out of the real one), and the module imported from the environment
# alone, with the libraries it carries, after the copy is gone.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DPYTHON=/usr/bin/python3 -DJOBS=4 -P check_pip_install.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(source ${WORK_DIR}/source)
set(venv ${WORK_DIR}/venv)
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" root "${SOURCE_DIR}")
file(COPY ${SOURCE_DIR}/ DESTINATION ${source}
  REGEX "^${root}/(build[^/]*|\\.git|astrosky\\.egg-info)$" EXCLUDE
  REGEX "/node_modules$" EXCLUDE)

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${PYTHON} -c "import ensurepip, setuptools, wheel" RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
if(missing)
  message(FATAL_ERROR "${PYTHON} lacks venv, setuptools or wheel: python3-venv, python3-setuptools and "
    "python3-wheel (scripts/bootstrap --tests installs them)")
endif()
unset(ENV{PYTHONPATH})
unset(ENV{LD_LIBRARY_PATH})
set(ENV{PIP_DISABLE_PIP_VERSION_CHECK} 1)
set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} ${JOBS})
# Unoptimised: this checks what pip installs and that it loads, not its speed, and the
# optimised build would take twice the processor time.
set(ENV{CMAKE_ARGS} "-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0")
run(${PYTHON} -m venv --system-site-packages ${venv})
run(${venv}/bin/pip install --no-build-isolation --no-index ${source})
file(REMOVE_RECURSE ${source})
run(${venv}/bin/python -c [[
import importlib.metadata as metadata, sys
import astrosky
venv = sys.argv[1]
assert astrosky.__file__.startswith(venv + "/lib/"), astrosky.__file__
# The libraries the module loaded are the ones it carries.
with open("/proc/self/maps") as f:
    loaded = {line.split()[-1] for line in f if "/libsky.so" in line or "/libplanets.so" in line}
assert loaded and all(path.startswith(venv + "/") for path in loaded), loaded
assert metadata.version("astrosky") == sys.argv[2], metadata.version("astrosky")
assert metadata.metadata("astrosky")["License"] == "MIT", metadata.metadata("astrosky")["License"]
print(round(astrosky.observe("sun", "2024-03-20T03:06:24Z").apparent.ra, 3))
]] ${venv} ${VERSION})
if(NOT out MATCHES "^(0\\.0|360\\.0|359\\.99[0-9])\n")
  message(FATAL_ERROR "the installed module answered ${out}")
endif()
