# Builds the Debian packages of the build tree, checks their control fields and contents
# with dpkg-deb, and installs them into a temporary root: with dpkg --root (maintainer
# scripts run chrooted there) when run as root, else unpacked with dpkg -x. Then the
# installed program runs and a consumer builds against the installed -dev files.
#   cmake -DCPACK=cpack -DBUILD_DIR=build -DWORK_DIR=dir -DSOURCE_DIR=. -DCXX=g++ -DCONSUMER=main.cpp
#         "-DCONSUMER_FLAGS=..." -P check_deb.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(root ${WORK_DIR}/root)

include(${CMAKE_CURRENT_LIST_DIR}/../run_command.cmake)

function(expect text regex what)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${what}: no match for ${regex} in\n${text}")
  endif()
endfunction()

function(expect_not text regex what)
  if(text MATCHES "${regex}")
    message(FATAL_ERROR "${what}: unexpected ${CMAKE_MATCH_0} in\n${text}")
  endif()
endfunction()

run(${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/debs)
file(GLOB runtime ${WORK_DIR}/debs/libastro[0-9]*_*.deb)
file(GLOB dev ${WORK_DIR}/debs/libastro-dev_*.deb)
file(GLOB programs ${WORK_DIR}/debs/astro-tools_*.deb)
foreach(deb runtime dev programs)
  list(LENGTH ${deb} n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one ${deb} package in ${WORK_DIR}/debs, found ${n}")
  endif()
endforeach()

# Control fields: versioned dependencies on the system libraries, exact ones between
# our packages, and the shlibs file that lets other packages depend on ours.
set(versioned_system "libc6 \\(>= [0-9.]+\\)")
set(cpp_runtime "libstdc\\+\\+6 \\(>= [0-9.]+\\)")
run(dpkg-deb -f ${runtime} Package Version Depends Section)
set(runtime_control "${out}")
expect("${out}" "Depends: [^\n]*${versioned_system}" "runtime Depends")
expect("${out}" "Depends: [^\n]*${cpp_runtime}" "runtime Depends")
expect("${out}" "Section: libs" "runtime Section")
string(REGEX MATCH "Package: ([^\n]+)" _ "${out}")
set(runtime_name ${CMAKE_MATCH_1})
string(REGEX MATCH "Version: ([^\n]+)" _ "${out}")
set(version ${CMAKE_MATCH_1})
string(REPLACE "+" "\\+" version_re "${version}")
set(exact_runtime "${runtime_name} \\(= ${version_re}\\)")
run(dpkg-deb -f ${dev} Depends Section)
expect("${out}" "Depends: [^\n]*${exact_runtime}" "-dev Depends")
expect("${out}" "Section: libdevel" "-dev Section")
run(dpkg-deb -f ${programs} Package Depends)
expect("${out}" "Depends: [^\n]*${exact_runtime}" "programs Depends")
expect("${out}" "Depends: [^\n]*${versioned_system}" "programs Depends")
run(dpkg-deb -I ${runtime} shlibs)
expect("${out}" "^libastro 1 ${runtime_name} \\(>= ${version_re}\\)" "runtime shlibs")
expect("${out}" "\nlibplanets 1 ${runtime_name}" "runtime shlibs")
expect("${out}" "\nlibsky 1 ${runtime_name}" "runtime shlibs")

# Contents: each file in the package Debian puts it in.
run(dpkg-deb -c ${runtime})
set(listing "${out}")
foreach(file "usr/lib/[^ ]*libnuk\\.so\\.1 " "usr/lib/[^ ]*libastro\\.so\\.1 " "usr/lib/[^ ]*libplanets\\.so\\.1 " "usr/lib/[^ ]*libsky\\.so\\.1 "
    "usr/lib/[^ ]*libastro\\.so\\.1\\.[0-9.]+\n" "usr/share/doc/${runtime_name}/copyright")
  expect("${listing}" "${file}" "runtime contents")
endforeach()
expect_not("${listing}" "usr/include|\\.so -> |cmake/|pkgconfig|usr/bin" "runtime contents")

run(dpkg-deb -c ${dev})
set(listing "${out}")
foreach(file "usr/include/astro/koord\\.h" "usr/include/planets/planets\\.h" "usr/include/nuk/html\\.h"
    "usr/include/nuk/export\\.h" "usr/include/sky/timescale\\.h" "usr/lib/[^ ]*pkgconfig/sky\\.pc" "usr/lib/[^ ]*libastro\\.so -> libastro\\.so\\.1"
    "usr/lib/[^ ]*cmake/astro/astroConfig\\.cmake" "usr/lib/[^ ]*pkgconfig/planets\\.pc"
    "usr/share/doc/libastro-dev/copyright")
  expect("${listing}" "${file}" "-dev contents")
endforeach()
# Internal headers stay out, and no library file of the runtime package comes twice.
expect_not("${listing}" "_detail\\.h|intfield\\.h|decimal\\.h|/tmp/|\\.so\\.1 |\\.so\\.1\\.[0-9.]+\n" "-dev contents")

run(dpkg-deb -c ${programs})
set(listing "${out}")
expect("${listing}" "usr/bin/astro-sky" "programs contents")
expect("${listing}" "usr/bin/astro-form" "programs contents")
expect("${listing}" "usr/share/doc/astro-tools/copyright" "programs contents")
expect_not("${listing}" "usr/include|usr/lib" "programs contents")

run(dpkg-deb --fsys-tarfile ${runtime})
run(dpkg-deb -x ${runtime} ${WORK_DIR}/copyright-check)
file(READ ${WORK_DIR}/copyright-check/usr/share/doc/${runtime_name}/copyright copyright)
expect("${copyright}" "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "copyright")
# The project's licence, the same as LICENSE, and the origin of each data set the build uses.
expect("${copyright}" "\nLicense: MIT\n Permission is hereby granted" "copyright licence")
foreach(source "VSOP87 version B" "ELP/MPP02" "IERS" "Stephenson, Morrison and Hohenkerk" "Hipparcos")
  expect("${copyright}" "${source}" "copyright data sources")
endforeach()
file(READ ${SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Copyright (c) 2026 the astro contributors" at)
if(at LESS 0 OR NOT license MATCHES "^MIT License\n")
  message(FATAL_ERROR "LICENSE: not the MIT licence of the astro contributors")
endif()
expect("${copyright}" "Files: sky/tmp/hipparcos.cpp\n" "copyright of the star catalogue")

# Installation into the temporary root.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  # A dpkg database of its own that knows only the system packages ours depend on, with
  # this system's versions, so that dpkg checks the versioned dependencies; /bin/sh and
  # ldconfig for the maintainer scripts, which dpkg runs chrooted into the root.
  set(admin ${root}/var/lib/dpkg)
  file(MAKE_DIRECTORY ${admin}/info ${admin}/updates ${root}/etc)
  file(WRITE ${admin}/available "")
  set(status "")
  run(dpkg-deb -f ${runtime} Package Depends)
  string(REGEX REPLACE "^Package: [^\n]*\nDepends: " "" out "${out}")
  string(REGEX MATCHALL "(^|, )[a-z0-9][a-z0-9.+-]+" names "${out}")
  foreach(name IN LISTS names)
    string(REGEX REPLACE "^, " "" name "${name}")
    run(dpkg-query -s ${name})
    string(APPEND status "${out}\n")
    run(dpkg-query -W -f=\${binary:Package} ${name})
    file(WRITE ${admin}/info/${out}.list "")
  endforeach()
  file(WRITE ${admin}/status "${status}")
  execute_process(COMMAND readlink -f /bin/sh OUTPUT_VARIABLE shell OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(LDCONFIG ldconfig PATHS /sbin /usr/sbin REQUIRED)
  file(COPY ${shell} DESTINATION ${root}/bin)
  get_filename_component(shell_name ${shell} NAME)
  if(NOT shell_name STREQUAL "sh")
    file(CREATE_LINK ${shell_name} ${root}/bin/sh SYMBOLIC)
  endif()
  file(COPY ${LDCONFIG} DESTINATION ${root}/sbin FOLLOW_SYMLINK_CHAIN)
  file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${shell} RESOLVED_DEPENDENCIES_VAR shell_libraries)
  execute_process(COMMAND ldd ${shell} OUTPUT_VARIABLE ldd_out)
  string(REGEX MATCH "/[^ \n]*ld-linux[^ \n]*" loader "${ldd_out}")
  foreach(library IN LISTS shell_libraries loader)
    get_filename_component(dir ${library} DIRECTORY)
    file(COPY ${library} DESTINATION ${root}${dir} FOLLOW_SYMLINK_CHAIN)
  endforeach()
  run(dpkg --root=${root} --log=${WORK_DIR}/dpkg.log -i ${runtime} ${dev} ${programs})
  run(dpkg --root=${root} -l)
  foreach(package ${runtime_name} libastro-dev astro-tools)
    expect("${out}" "\nii  ${package} " "dpkg --root -l")
  endforeach()
  # ldconfig ran in the root and knows the libraries.
  if(NOT EXISTS ${root}/etc/ld.so.cache)
    message(FATAL_ERROR "the runtime package's postinst left no ${root}/etc/ld.so.cache")
  endif()
  run(dpkg --root=${root} -r astro-tools libastro-dev)
  run(dpkg --root=${root} -i ${programs} ${dev})
else()
  message(STATUS "not root: dpkg -x unpacks the packages instead of dpkg --root installing them")
  foreach(deb ${runtime} ${dev} ${programs})
    run(dpkg-deb -x ${deb} ${root})
  endforeach()
endif()

# The program finds the installed libraries through its run path, $ORIGIN/../lib.
file(GLOB_RECURSE installed_planets ${root}/usr/lib/*libplanets.so.1)
expect("${installed_planets}" "libplanets\\.so\\.1" "installed runtime")
run(${root}/usr/bin/astro-sky)
expect("${out}" "Sun" "astro-sky output")

# A consumer builds against the installed -dev files through pkg-config.
file(GLOB_RECURSE pc ${root}/usr/lib/*sky.pc)
get_filename_component(pc_dir "${pc}" DIRECTORY)
# ERFA's own file, which sky.pc requires, stays where the system has it.
run(pkg-config --variable=pcfiledir erfa)
string(STRIP "${out}" erfa_pc_dir)
set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
set(ENV{PKG_CONFIG_LIBDIR} "${pc_dir}:${erfa_pc_dir}")
run(pkg-config --cflags --libs sky)
string(STRIP "${out}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
get_filename_component(lib_dir "${pc_dir}" DIRECTORY)
# With the flags of the tree under test (sanitizers included).
separate_arguments(tree_flags UNIX_COMMAND "${CONSUMER_FLAGS}")
run(${CXX} -std=c++17 ${tree_flags} ${CONSUMER} ${flags} -Wl,-rpath,${lib_dir} -o ${WORK_DIR}/consumer)
run(${WORK_DIR}/consumer)
