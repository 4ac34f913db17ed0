# cmake -P: a manual page made from a tool's --help, so that the two cannot disagree.
#   TOOL (the program), NAME, VERSION, OUTPUT (the .1 file)
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${TOOL} --help RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "man page: '${TOOL} --help' failed (${rc}): ${err}")
endif()
# The first line is "NAME: what it does"; the usage line names the program without its path.
string(REGEX MATCH "^[^\n]*" summary "${help}")
string(REGEX REPLACE "^${NAME}: " "" summary "${summary}")
string(FIND "${help}" "\n" end)
math(EXPR end "${end} + 1")
string(SUBSTRING "${help}" ${end} -1 help)
string(REGEX REPLACE "Usage: [^ \n]*/${NAME}" "Usage: ${NAME}" help "${help}")
# roff: backslashes doubled, lines starting with a dot or quote protected.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
file(WRITE ${OUTPUT} ".TH ${NAME} 1 \"\" \"Vantorel ${VERSION}\" \"User Commands\"
.SH NAME
${NAME} \\- ${summary}
.SH DESCRIPTION
.nf
${help}.fi
.SH SEE ALSO
/usr/share/doc/vantorel/README.md
")
