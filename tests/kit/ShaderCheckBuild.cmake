# Builds the bad-shader project as a user would, with and without the checker:
#   cmake -DPROJECT_DIR=... -DWORK_DIR=... -DCHECKER=... -DGENERATOR=... -DMAKE_PROGRAM=...
#         -DVANTOREL_CMAKE_DIR=... -P ShaderCheckBuild.cmake
foreach(name PROJECT_DIR WORK_DIR CHECKER GENERATOR VANTOREL_CMAKE_DIR)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "ShaderCheckBuild.cmake needs -D${name}=...")
  endif()
endforeach()

set(failures "")
macro(fail what)
  string(APPEND failures "\n- ${what}")
endmacro()

# Runs cmake with the arguments; sets <prefix>_status and <prefix>_output (stdout and stderr).
function(run_cmake prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  set(${prefix}_status ${status} PARENT_SCOPE)
  set(${prefix}_output "${out}${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${PROJECT_DIR}/ DESTINATION ${WORK_DIR}/src)
set(generator -G ${GENERATOR})
if(MAKE_PROGRAM)
  list(APPEND generator -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()

# With the checker: the error on line 4 stops the build and is named there.
run_cmake(configure -S ${WORK_DIR}/src -B ${WORK_DIR}/checked ${generator}
  -DVANTOREL_CMAKE_DIR=${VANTOREL_CMAKE_DIR} -DVANTOREL_CHECK_SHADER_EXE=${CHECKER})
if(NOT configure_status EQUAL 0)
  fail("configure with the checker failed:\n${configure_output}")
endif()
run_cmake(bad --build ${WORK_DIR}/checked)
if(bad_status EQUAL 0)
  fail("the build with the bad shader passed:\n${bad_output}")
endif()
if(NOT bad_output MATCHES "plasma\\.frag:4:[0-9:]* error: .*brightness")
  fail("the build's messages do not name plasma.frag:4 and the error:\n${bad_output}")
endif()
if(bad_output MATCHES "glow\\.frag:")
  fail("the good glow.frag got messages:\n${bad_output}")
endif()

# The shader fixed: it is checked again and the build passes; a second build checks nothing.
file(READ ${WORK_DIR}/src/plasma.frag text)
string(REPLACE " * brightness" "" text "${text}")
file(WRITE ${WORK_DIR}/src/plasma.frag "${text}")
run_cmake(fixed --build ${WORK_DIR}/checked)
if(NOT fixed_status EQUAL 0)
  fail("the build with the shader fixed failed:\n${fixed_output}")
endif()
if(NOT fixed_output MATCHES "Checking the shader plasma\\.frag")
  fail("the fixed shader was not checked again:\n${fixed_output}")
endif()
run_cmake(again --build ${WORK_DIR}/checked)
if(NOT again_status EQUAL 0)
  fail("the second build failed:\n${again_output}")
endif()
if(again_output MATCHES "Checking the shader")
  fail("the second build checked an unchanged shader again:\n${again_output}")
endif()

# Without a checker: nothing is checked, and the configure says so once.
run_cmake(unchecked -S ${WORK_DIR}/src -B ${WORK_DIR}/unchecked ${generator}
  -DVANTOREL_CMAKE_DIR=${VANTOREL_CMAKE_DIR})
if(NOT unchecked_status EQUAL 0)
  fail("configure without a checker failed:\n${unchecked_output}")
endif()
string(REGEX MATCHALL "not checked at build time" told "${unchecked_output}")
list(LENGTH told times)
if(NOT times EQUAL 1)
  fail("configure without a checker said ${times} times that shaders are not checked:\n"
    "${unchecked_output}")
endif()

if(failures)
  message(FATAL_ERROR "shader check in a project's build:${failures}")
endif()
