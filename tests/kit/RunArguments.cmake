# Configures the arguments project for one case (cmake -P) and checks the outcome: success for
# an empty EXPECT, else a failed configure whose one error names the target and says EXPECT.
#   PROJECT, BINARY, CASE, FUNCTION, GENERATOR; EXPECT: a regular expression or empty; OUTPUT:
#   for a success, a regular expression what the configure printed must match.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${PROJECT} -B ${BINARY} -G ${GENERATOR} -DKIT_CASE=${CASE}
          -DKIT_FUNCTION=${FUNCTION}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT STREQUAL "")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "case ${CASE}: configure failed, wanted success:\n${err}")
  endif()
  string(REGEX REPLACE "[ \t\n]+" " " flat "${err}${out}")
  if(NOT flat MATCHES "${OUTPUT}")
    message(FATAL_ERROR "case ${CASE}: the configure's output does not match '${OUTPUT}':\n"
                        "${err}${out}")
  endif()
  return()
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "case ${CASE}: configure succeeded, wanted the error '${EXPECT}'")
endif()
string(REGEX MATCHALL "CMake Error" errors "${err}")
list(LENGTH errors count)
# CMake wraps messages at any blank.
string(REGEX REPLACE "[ \t\n]+" " " flat "${err}")
if(NOT count EQUAL 1 OR NOT flat MATCHES "vantorel_add_shader_plugin\\(kit_case\\): ${EXPECT}")
  message(FATAL_ERROR "case ${CASE}: wanted one error 'vantorel_add_shader_plugin(kit_case): "
                      "${EXPECT}', got ${count}:\n${err}")
endif()
