# Writes a C++ file holding a shader file's bytes as a zero-terminated array (cmake -P, at build
# time), so that no text in the shader can end a literal early.
#   SHADER: the shader file; OUTPUT: the C++ file; SYMBOL: the array's name.
cmake_minimum_required(VERSION 3.25)
foreach(required SHADER OUTPUT SYMBOL)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "embedding a shader: ${required} is not set")
  endif()
endforeach()
if(NOT EXISTS "${SHADER}")
  message(FATAL_ERROR "embedding a shader: ${SHADER}: No such file")
endif()
file(READ "${SHADER}" hex HEX)
# Sixteen bytes a line.
string(REGEX REPLACE "(................................)" "\\1\n" bytes "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE "${OUTPUT}"
  "// Generated from ${SHADER}; edits are lost on the next build.\n"
  "extern const unsigned char ${SYMBOL}[];\n"
  "const unsigned char ${SYMBOL}[] = {\n${bytes}0x00};\n")
