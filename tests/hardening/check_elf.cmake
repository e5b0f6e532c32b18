# The installed libraries, programs and Python module carry Debian's hardening: a
# read-only relocation table (GNU_RELRO) with every symbol bound at load time (BIND_NOW
# or FLAGS_1 NOW), the stack protector (__stack_chk_fail) and, with FORTIFY, the
# checked forms (__*_chk) of the C library's calls.
#
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch> -DREADELF=<readelf> -DFORTIFY=ON|OFF -P check_elf.cmake
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}): ${err}")
endif()

# The calls that _FORTIFY_SOURCE turns into checked ones wherever the size of the buffer
# written is known, as it is for the local buffers these calls write. (memcpy and memset
# stay unchecked where the size is known only at run time, and the C++ library calls
# vsnprintf through a pointer, so those are not counted.)
set(checkable sprintf snprintf strcpy stpcpy strncpy strcat strncat printf fprintf fgets realpath getcwd)
list(JOIN checkable "|" checkable)
set(any_checked FALSE)

file(GLOB_RECURSE candidates LIST_DIRECTORIES false ${prefix}/*)
set(checked 0)
set(faults "")
foreach(file IN LISTS candidates)
  if(IS_SYMLINK ${file})
    continue()
  endif()
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  execute_process(COMMAND ${READELF} -W --dynamic --program-headers --dyn-syms ${file}
    OUTPUT_VARIABLE elf RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${READELF} failed on ${file}")
  endif()
  file(RELATIVE_PATH name ${prefix} ${file})
  if(NOT elf MATCHES "GNU_RELRO")
    string(APPEND faults "${name}: no GNU_RELRO segment\n")
  endif()
  if(NOT elf MATCHES "\\(BIND_NOW\\)" AND NOT elf MATCHES "\\(FLAGS_1\\)[^\n]*NOW")
    string(APPEND faults "${name}: symbols are bound lazily (no BIND_NOW, no FLAGS_1 NOW)\n")
  endif()
  if(NOT elf MATCHES "UND __stack_chk_fail")
    string(APPEND faults "${name}: no stack protector (__stack_chk_fail)\n")
  endif()
  if(FORTIFY AND elf MATCHES "UND (${checkable})(@|\n)")
    string(APPEND faults "${name}: calls ${CMAKE_MATCH_1} unchecked (_FORTIFY_SOURCE)\n")
  endif()
  if(elf MATCHES "UND __[a-z]+_chk(@|\n)")
    set(any_checked TRUE)
  endif()
endforeach()
if(checked LESS 5)
  message(FATAL_ERROR "only ${checked} ELF files installed under ${prefix}")
endif()
if(FORTIFY AND NOT any_checked)
  string(APPEND faults "no file makes a checked call (__*_chk): built without _FORTIFY_SOURCE\n")
endif()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
message(STATUS "${checked} ELF files hardened")
