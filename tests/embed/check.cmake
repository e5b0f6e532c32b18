# Configures and builds the parent project of this folder, which adds the repository
# with add_subdirectory, and checks that the parent gets the libraries and nothing else:
# no tests, benchmarks or programs, no forced build type, none of the project's warning
# flags on its own code, and C++17 through the libraries' compile feature.
#   cmake -DSOURCE_DIR=repo -DWORK_DIR=dir -DCXX=g++ -DGENERATOR=... -P check.cmake
file(REMOVE_RECURSE ${WORK_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/../run_command.cmake)

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/embed -B ${WORK_DIR} -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX} -DASTRO_SOURCE_DIR=${SOURCE_DIR} -DCONSUMER=${SOURCE_DIR}/tests/consumer/main.cpp)

file(STRINGS ${WORK_DIR}/CMakeCache.txt build_type REGEX "^CMAKE_BUILD_TYPE:")
if(NOT build_type MATCHES "^CMAKE_BUILD_TYPE:STRING=$")
  message(FATAL_ERROR "the embedded project set the parent's build type: ${build_type}")
endif()
foreach(dir tests bench examples fuzz)
  if(EXISTS ${WORK_DIR}/astro/${dir})
    message(FATAL_ERROR "embedded, the project still configured its ${dir} folder")
  endif()
endforeach()

file(READ ${WORK_DIR}/compile_commands.json commands)
string(REGEX MATCH "\"command\": \"[^\"]*tests/consumer/main\\.cpp\"" app_command "${commands}")
string(REGEX MATCH "\"command\": \"[^\"]*astro/koord\\.cpp\"" library_command "${commands}")
if(NOT app_command OR NOT library_command)
  message(FATAL_ERROR "no compile commands for the parent's and the library's code in\n${commands}")
endif()
if(app_command MATCHES "-W(all|extra)")
  message(FATAL_ERROR "the project's warnings reach the parent's code: ${app_command}")
endif()
if(NOT app_command MATCHES "-std=(gnu|c)\\+\\+17")
  message(FATAL_ERROR "the parent's code is not built as C++17: ${app_command}")
endif()
if(NOT library_command MATCHES "-Wall" OR NOT library_command MATCHES "-fvisibility=hidden")
  message(FATAL_ERROR "the library is built without its warnings or hidden visibility: ${library_command}")
endif()

run(${CMAKE_COMMAND} --build ${WORK_DIR} --target app --parallel 4)
if("${out}${err}" MATCHES "warning:")
  message(FATAL_ERROR "the build warns:\n${out}${err}")
endif()
run(${WORK_DIR}/app)
