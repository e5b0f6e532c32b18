# Installs the build tree into a fresh prefix and imports the Python module from there alone:
# the installed module must find the installed libraries by itself.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}): ${err}")
endif()
if(IS_ABSOLUTE ${PACKAGE_DIR})
  message(FATAL_ERROR "ASTRO_PYTHON_INSTALL_DIR ${PACKAGE_DIR} is outside the prefix: nothing to check here")
endif()
unset(ENV{LD_LIBRARY_PATH})
set(ENV{PYTHONPATH} ${prefix}/${PACKAGE_DIR})
execute_process(COMMAND ${PYTHON} -c
  "import astrosky, importlib.metadata as m, sys; assert astrosky.__file__.startswith(sys.argv[1]), astrosky.__file__; \
assert m.metadata('astrosky')['License'] == 'MIT', m.metadata('astrosky')['License']; \
print(round(astrosky.observe('sun', '2024-03-20T03:06:24Z').apparent.ra, 3))" ${prefix}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^(0\\.0|360\\.0|359\\.99[0-9])\n")
  message(FATAL_ERROR "the installed module did not work (${rc}): ${out}${err}")
endif()
