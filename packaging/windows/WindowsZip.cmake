# cmake -P: one Windows zip: a folder holding the DLL, README.txt (where hosts look) and
# LICENSE.txt, both with Windows line ends.
#   DLL, STRIP (the target's strip, to drop debug information), VERSION, BITS (64 or 32), ARCH (x64 or x86), LICENSE, WORK_DIR, OUTPUT (the .zip)
cmake_minimum_required(VERSION 3.25)
set(folder vantorel-${VERSION}-windows-${ARCH})
set(stage ${WORK_DIR}/${folder})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
file(COPY_FILE ${DLL} ${stage}/Vantorel.dll)
execute_process(COMMAND ${STRIP} --strip-debug ${stage}/Vantorel.dll RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "windows zip: '${STRIP} --strip-debug' failed (${rc})")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${stage}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${LICENSE} ${stage}/LICENSE.txt COPYONLY)
file(READ ${stage}/LICENSE.txt license)
string(REPLACE "\n" "\r\n" license "${license}")
file(WRITE ${stage}/LICENSE.txt "${license}")
file(REMOVE ${OUTPUT})
# Fixed times and order, so that the same DLL gives the same zip.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip --mtime=2000-01-01
  ${folder}/Vantorel.dll ${folder}/README.txt ${folder}/LICENSE.txt
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "windows zip: writing ${OUTPUT} failed (${rc})")
endif()
