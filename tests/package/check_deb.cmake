# Builds the Debian package of the build tree and checks what it holds.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}\n${err}")
endif()
file(GLOB deb ${WORK_DIR}/*.deb)
execute_process(COMMAND dpkg-deb -c ${deb} RESULT_VARIABLE rc OUTPUT_VARIABLE listing)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb could not read ${deb}")
endif()
foreach(expected
    "usr/bin/astro-sky"
    "usr/lib[^ ]*/libastro\\.so\\.1 "
    "usr/lib[^ ]*/libplanets\\.so\\.1 "
    "usr/lib[^ ]*/libnuk\\.so\\.1 "
    "usr/lib[^ ]*/libsky\\.so\\.1 "
    "usr/include/astro/koord\\.h"
    "usr/include/planets/planets\\.h"
    "usr/include/nuk/html\\.h"
    "usr/include/sky/timescale\\.h"
    "usr/lib[^ ]*/cmake/astro/astroConfig\\.cmake"
    "usr/lib[^ ]*/pkgconfig/planets\\.pc"
    "usr/lib[^ ]*/pkgconfig/sky\\.pc")
  if(NOT listing MATCHES "${expected}")
    message(FATAL_ERROR "the package lacks ${expected}:\n${listing}")
  endif()
endforeach()
