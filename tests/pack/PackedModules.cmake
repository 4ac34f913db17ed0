# cmake -P: what hosts make of modules that carry no description or a damaged one: a bare
# template and packed modules with a changed byte register nothing and crash nothing, and the
# packer's --list says why.
#   PACK, RENDER, TEMPLATES, SHADER, WORK; FFMPEG (empty when absent), FREI0R (ON when built).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run want)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if((want STREQUAL "0" AND NOT rc EQUAL 0) OR (want STREQUAL "fail" AND NOT rc MATCHES "^[1-9][0-9]*$"))
    message(FATAL_ERROR "${ARGN}\nexit status ${rc}, wanted ${want}:\n${out}${err}")
  endif()
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_in what text needle)
  string(FIND "${text}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: no '${needle}' in:\n${text}")
  endif()
endfunction()

# A bare template: the host finds no plugin in it.
run(fail ${RENDER} --plugin ${TEMPLATES}/linux.so --list)
expect_in("a bare template in vantorel-render" "${out}" "answered no record")
run(fail ${PACK} --list ${TEMPLATES}/linux.so)
expect_in("--list of a bare template" "${out}" "carries no plugin description")

# Packs the shader for TARGET into WORK and sets ${module_var} to the module's path and
# ${space_var} to the offset of its description space.
function(pack_damaged target module_var space_var)
  run(0 ${PACK} --no-check --quiet --templates ${TEMPLATES} --target ${target} -o ${WORK}
    ${SHADER} --id Dmgd --name Damaged --param level:Level:0.5)
  if(target STREQUAL "frei0r")
    set(module ${WORK}/frei0r-1/damaged.so)
  else()
    set(module ${WORK}/${target}/Damaged.so)
  endif()
  file(READ ${module} bytes HEX)
  string(FIND "${bytes}" "56414e544f52454c3a4445534352495054494f4e2d53504143453a312e303a00" at)
  math(EXPR at "${at} / 2")
  set(${module_var} ${module} PARENT_SCOPE)
  set(${space_var} ${at} PARENT_SCOPE)
endfunction()

# Writes the byte NEW (octal) at OFFSET of FILE in place; octal 377 or 000 when NEW is "flip",
# whichever differs from the byte there.
function(change_byte file offset new)
  if(new STREQUAL "flip")
    file(READ ${file} old HEX OFFSET ${offset} LIMIT 1)
    set(new 377)
    if(old STREQUAL "ff")
      set(new 000)
    endif()
  endif()
  execute_process(COMMAND sh -c "printf '\\${new}' | dd of='${file}' bs=1 seek=${offset} conv=notrunc 2>/dev/null"
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "changing a byte of ${file} failed")
  endif()
endfunction()

pack_damaged(linux packed space)
# A byte of the payload, then the format version in the header.
math(EXPR payload_byte "${space} + 64 + 20")
math(EXPR version_byte "${space} + 36")
foreach(case "payload|${payload_byte}|flip|its checksum does not match"
    "version|${version_byte}|002|format version 2, which this module does not read")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 offset)
  list(GET case 2 new)
  list(GET case 3 reason)
  set(damaged ${WORK}/damaged-${name}.so)
  file(COPY_FILE ${packed} ${damaged})
  change_byte(${damaged} ${offset} ${new})
  run(fail ${RENDER} --plugin ${damaged} --list)
  expect_in("a damaged ${name} in vantorel-render" "${out}" "answered no record")
  run(fail ${PACK} --list ${damaged})
  expect_in("--list of a damaged ${name}" "${out}" "${reason}")
endforeach()

# The bare frei0r template and a damaged frei0r module in ffmpeg: an error naming why and a
# non-zero exit, no signal.
if(FREI0R AND FFMPEG)
  run(fail ${CMAKE_COMMAND} -E env FREI0R_PATH=${TEMPLATES} ${FFMPEG} -v error -f lavfi
    -i frei0r_src=size=16x16:framerate=1:filter_name=frei0r -frames:v 1 -f null -)
  expect_in("the bare frei0r template in ffmpeg" "${out}" "carries no plugin description")
  pack_damaged(frei0r packed space)
  math(EXPR payload_byte "${space} + 64 + 20")
  change_byte(${packed} ${payload_byte} flip)
  run(fail ${CMAKE_COMMAND} -E env FREI0R_PATH=${WORK}/frei0r-1 ${FFMPEG} -v error -f lavfi
    -i frei0r_src=size=16x16:framerate=1:filter_name=damaged -frames:v 1 -f null -)
  expect_in("a damaged frei0r module in ffmpeg" "${out}" "its checksum does not match")
endif()
