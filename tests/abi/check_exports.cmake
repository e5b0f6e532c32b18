# Lists the dynamic symbols that LIBRARY defines (nm -D --defined-only, demangled) and
# fails on any that belongs to an internal namespace, an anonymous namespace or a term
# table, and on any outside the public namespaces. REQUIRED lists symbols that must be
# there, so that a library exporting nothing at all fails too.
#   cmake -DNM=nm -DLIBRARY=libx.so "-DREQUIRED=a;b" -P check_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
  RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}: ${err}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

# The internal namespaces of the libraries: detail and *_detail, and the vector
# evaluator's vsop87_fast and vsop87_trig.
set(internal "(^|[ :<(,*&])(detail|[A-Za-z0-9_]+_detail|vsop87_fast|vsop87_trig)::|\\(anonymous namespace\\)|Termdata_")
# What a public symbol may be: a name in Astro or nuk, the global lang and Riset, or an
# instance of a standard library template (after its return type, which can take words of
# its own: int const&); also their type records and guard variables.
# Symbols that a sanitizer build adds are no part of the interface and pass: its own, and
# the type records of plain function types, which clang's UBSan checks calls through
# function pointers with.
set(public "^((typeinfo|typeinfo name|vtable|VTT|guard variable) for |construction vtable for .* in )?([^ (]+ )*(Astro::|nuk::|lang::|Riset::|std::|__gnu_cxx::)|^__(odr_asan|asan|ubsan|tsan|sanitizer|sancov)|^typeinfo (name )?for [^(<]*\\(")

set(bad "")
set(names "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9a-f]+ [A-Za-z] (.+)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  list(APPEND names "${name}")
  if(name MATCHES "${internal}")
    string(APPEND bad "internal symbol exported: ${name}\n")
  elseif(NOT name MATCHES "${public}")
    string(APPEND bad "symbol outside the public namespaces: ${name}\n")
  endif()
endforeach()
foreach(symbol IN LISTS REQUIRED)
  set(found OFF)
  foreach(name IN LISTS names)
    string(FIND "${name}" "${symbol}" at)
    if(at EQUAL 0)
      set(found ON)
      break()
    endif()
  endforeach()
  if(NOT found)
    string(APPEND bad "public symbol not exported: ${symbol}\n")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "${LIBRARY}:\n${bad}")
endif()
list(LENGTH names count)
message(STATUS "${LIBRARY}: ${count} exported symbols, all public")
