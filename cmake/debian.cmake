# Debian packages, split as Debian splits a library: cpack -G DEB in the build directory
# makes libastro1 (the shared libraries), libastro-dev (headers, .so links, CMake and
# pkg-config files) and astro-tools (the programs). The dependencies on the system's
# libraries come with their versions from dpkg-shlibdeps.
set(ASTRO_DEB_RUNTIME libastro${PROJECT_VERSION_MAJOR})
set(ASTRO_DEB_DEVELOPMENT libastro-dev)
set(ASTRO_DEB_PROGRAMS astro-tools)
set(ASTRO_DEB_PYTHON python3-astrosky)

# One package per install component (no programs package when no programs are built);
# each carries the copyright file where Debian looks for it.
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${ASTRO_DEB_${upper}} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME "libastro")
set(CPACK_PACKAGE_VENDOR "astro developers")
set(CPACK_PACKAGE_CONTACT "astro developers <astro@localhost>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The summary line of every package; each component adds what its package holds.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries are found in the build tree; their package comes in as a component
# dependency with its exact version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${ASTRO_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "The shared libraries of the project: libnuk, libastro, libplanets and the others.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${ASTRO_DEB_DEVELOPMENT})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "Development files: headers, the CMake package astro and the pkg-config files.")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${ASTRO_DEB_PROGRAMS})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION science)
set(CPACK_COMPONENT_PROGRAMS_DEPENDS runtime)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
  "The programs built on the libraries, such as astro-sky.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${ASTRO_DEB_PYTHON})
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= ${ASTRO_PYTHON_VERSION}), python3-numpy")
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "The Python module astrosky, for Debian's python3.")
include(CPack)
