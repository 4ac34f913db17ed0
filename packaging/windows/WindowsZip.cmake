# cmake -P: one Windows zip: a folder holding the DLLs (the plugin first, then the shader kit's
# examples), vantorel-pack.exe with the templates it packs into in templates\, README.txt (where
# hosts look, how to pack a shader) and LICENSE.txt, both with Windows line ends.
#   DLLS (;-list), PACKER (the .exe), TEMPLATES (;-list, stripped already), STRIP (the target's
#   strip, to drop debug information), VERSION, BITS (64 or 32), ARCH (x64 or x86), LICENSE,
#   WORK_DIR, OUTPUT (the .zip)
cmake_minimum_required(VERSION 3.25)
set(folder vantorel-${VERSION}-windows-${ARCH})
set(stage ${WORK_DIR}/${folder})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
set(members)
foreach(file IN LISTS DLLS PACKER)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "windows zip: no file at '${file}'")
  endif()
  get_filename_component(name ${file} NAME)
  file(COPY_FILE ${file} ${stage}/${name})
  execute_process(COMMAND ${STRIP} --strip-debug ${stage}/${name} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "windows zip: '${STRIP} --strip-debug ${name}' failed (${rc})")
  endif()
  list(APPEND members ${folder}/${name})
endforeach()
# The packer finds them in templates\ beside itself.
file(MAKE_DIRECTORY ${stage}/templates)
foreach(template IN LISTS TEMPLATES)
  if(NOT EXISTS "${template}")
    message(FATAL_ERROR "windows zip: no template at '${template}'")
  endif()
  get_filename_component(name ${template} NAME)
  file(COPY_FILE ${template} ${stage}/templates/${name})
  list(APPEND members ${folder}/templates/${name})
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${stage}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${LICENSE} ${stage}/LICENSE.txt COPYONLY)
file(READ ${stage}/LICENSE.txt license)
string(REPLACE "\n" "\r\n" license "${license}")
file(WRITE ${stage}/LICENSE.txt "${license}")
file(REMOVE ${OUTPUT})
# Fixed times and order, so that the same DLLs give the same zip.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip --mtime=2000-01-01
  ${members} ${folder}/README.txt ${folder}/LICENSE.txt
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "windows zip: writing ${OUTPUT} failed (${rc})")
endif()
