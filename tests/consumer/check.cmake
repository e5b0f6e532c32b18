# Installs the build tree into a fresh prefix, then builds and runs a consumer against it,
# once through find_package and once through pkg-config.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/../run_command.cmake)

function(expect_consumer_output)
  if(NOT out MATCHES "^Rectascension Earth 0\\.98[0-9]* TAI-UTC 37\n")
    message(FATAL_ERROR "unexpected consumer output: ${out}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The consumer is built with the flags of the tree under test (sanitizers included).
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/cmake -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${CONSUMER_CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_LINKER_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake)
run(${WORK_DIR}/cmake/consumer)
expect_consumer_output()

file(GLOB pc_dirs ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "${pc_dirs}")
run(pkg-config --cflags --libs sky)
string(STRIP "${out}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(cxx_flags UNIX_COMMAND "${CONSUMER_CXX_FLAGS} ${CONSUMER_LINKER_FLAGS}")
run(${CXX} -std=c++17 ${cxx_flags} ${CONSUMER_SOURCE}/main.cpp ${pc_flags} -o ${WORK_DIR}/pkgconfig-consumer)
list(GET pc_dirs 0 pc_dir)
get_filename_component(libdir ${pc_dir} DIRECTORY)
set(ENV{LD_LIBRARY_PATH} "${libdir}")
run(${WORK_DIR}/pkgconfig-consumer)
expect_consumer_output()
