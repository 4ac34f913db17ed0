# cmake -P: runs vantorel-pack with one case's arguments in a folder of its own and checks the
# exit status and that the output (stderr then stdout) matches EXPECT.
#   PACK, WORK, ARGS (comma-separated), EXIT, EXPECT; BIG: a file to write first, of more than the space.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(BIG)
  # A program with a comment of 1.1 MB: more than a template holds.
  string(REPEAT "// filler text that makes the program too big for the space ...\n" 17000 filler)
  file(WRITE "${WORK}/${BIG}" "${filler}void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }\n")
endif()
string(REPLACE "," ";" ARGS "${ARGS}")
execute_process(COMMAND ${PACK} ${ARGS} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc
  OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \t\n]+" " " flat "${err}${out}")
if(NOT rc STREQUAL "${EXIT}" OR NOT flat MATCHES "${EXPECT}")
  message(FATAL_ERROR "vantorel-pack ${ARGS}\nexit status ${rc} (wanted ${EXIT}), output:\n"
    "${err}${out}\nwanted it to match: ${EXPECT}")
endif()
