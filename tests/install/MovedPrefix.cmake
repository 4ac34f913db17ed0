# cmake -P: installs the build into a prefix, moves the prefix, then checks the files, runs the
# installed tools against the installed plugin, and has a project outside the tree find it.
cmake_minimum_required(VERSION 3.25)
set(first ${WORK_DIR}/first)
set(moved ${WORK_DIR}/moved)
file(REMOVE_RECURSE ${WORK_DIR})

# Runs a command; fails the test with its output unless it exits with `want` (default 0).
function(run what want)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if((want STREQUAL "0" AND NOT rc EQUAL 0) OR (want STREQUAL "fail" AND rc EQUAL 0))
    message(FATAL_ERROR "${what}: exit status ${rc}, wanted ${want}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_in what text needle)
  string(FIND "${text}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: no '${needle}' in:\n${text}")
  endif()
endfunction()

run("installing" 0 ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${first})
file(RENAME ${first} ${moved})

set(expected
  ${BINDIR}/vantorel-render
  ${PLUGINDIR}/${PLUGIN_FILE}
  ${DOCDIR}/README.md
  ${DOCDIR}/LICENSE
  ${DOCDIR}/contact-sheet.png
  ${CMAKEDIR}/VantorelConfig.cmake
  ${CMAKEDIR}/VantorelConfigVersion.cmake
  ${CMAKEDIR}/VantorelLibraryTargets.cmake
  include/vantorel/host/Module.h
  include/vantorel/plugin/abi/FreeFrame.h
  ${CMAKEDIR}/VantorelShaderPlugin.cmake
  ${BINDIR}/vantorel-pack
  ${CMAKEDIR}/VantorelPackTargets.cmake
  ${TEMPLATEDIR}/${TEMPLATE_FILE}
  ${PLUGINDIR}/VantorelStripes${MODULE_SUFFIX}
  ${PLUGINDIR}/VantorelGain${MODULE_SUFFIX}
  ${PLUGINDIR}/VantorelMixer${MODULE_SUFFIX})
if(HAS_VIEW)
  list(APPEND expected ${BINDIR}/vantorel-view)
endif()
if(MANPAGES)
  list(APPEND expected ${MANDIR}/man1/vantorel-render.1)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${moved}/${file})
    message(FATAL_ERROR "install tree: ${file} missing")
  endif()
endforeach()

set(render ${moved}/${BINDIR}/vantorel-render)
run("vantorel-render --version" 0 ${render} --version)
if(NOT out STREQUAL "vantorel-render ${VERSION}\n")
  message(FATAL_ERROR "vantorel-render --version printed '${out}', wanted 'vantorel-render ${VERSION}'")
endif()
if(HAS_VIEW)
  run("vantorel-view --version" 0 ${moved}/${BINDIR}/vantorel-view --version)
  if(NOT out STREQUAL "vantorel-view ${VERSION}\n")
    message(FATAL_ERROR "vantorel-view --version printed '${out}', wanted 'vantorel-view ${VERSION}'")
  endif()
endif()

# The moved tree holds the only plugin the tools can find: the build tree's is not beside them.
run("vantorel-render --list" 0 ${render} --list)
expect_in("vantorel-render --list" "${out}" "\"Vantorel1\" (id \"QTRV\")")
expect_in("vantorel-render --list" "${out}" "MIT License")
run("rendering a still" 0 ${render} --quiet --size 33x17 -o ${WORK_DIR}/still.png)
file(SIZE ${WORK_DIR}/still.png size)
if(size LESS 40)
  message(FATAL_ERROR "rendering a still: ${WORK_DIR}/still.png has only ${size} bytes")
endif()

run("find_package(Vantorel)" 0 ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer
  -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${moved} -DEXPECTED_VERSION=${VERSION}
  -DCMAKE_CXX_COMPILER=${CONSUMER_CXX} "-DCMAKE_CXX_FLAGS=${CONSUMER_CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_EXE_LINKER_FLAGS}"
  "-DCMAKE_MODULE_LINKER_FLAGS=${CONSUMER_MODULE_LINKER_FLAGS}"
  -DEXPECTED_PLUGIN=${moved}/${PLUGINDIR}/${PLUGIN_FILE} -DEXPECTED_PLUGIN_DIR=${moved}/${PLUGINDIR})
run("building on the host library" 0 ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
run("the consumer's host" 0 ${WORK_DIR}/consumer/describe ${moved}/${PLUGINDIR}/${PLUGIN_FILE})
if(NOT out STREQUAL "Vantorel1 QTRV 11\n")
  message(FATAL_ERROR "the consumer's host printed '${out}', wanted 'Vantorel1 QTRV 11'")
endif()
# The consumer's own shader plugin, drawn by the installed renderer: Level 0.25 maps to 1.0,
# grey 0.5; Level 1 maps to 4.0, white.
set(glow ${WORK_DIR}/consumer/linux/ConsumerGlow${MODULE_SUFFIX})
run("the consumer's shader plugin" 0 ${render} --plugin ${glow} --list)
expect_in("the consumer's shader plugin" "${out}" "\"Consumer Glow\" (id \"Cglw\")")
foreach(level 0.25 1)
  run("drawing the consumer's plugin" 0 ${render} --quiet --plugin ${glow} --set Level=${level}
    --size 4x2 -o ${WORK_DIR}/glow-${level}.rgba)
  file(READ ${WORK_DIR}/glow-${level}.rgba pixels HEX)
  string(SUBSTRING "${pixels}" 0 8 first)
  set(want_0.25 808080ff)
  set(want_1 ffffffff)
  if(NOT first STREQUAL want_${level} AND NOT (level STREQUAL 0.25 AND first STREQUAL 7f7f7fff))
    message(FATAL_ERROR "the consumer's plugin at Level ${level}: first pixel ${first}, wanted ${want_${level}}")
  endif()
endforeach()

# Its frei0r module, drawn by ffmpeg beside the installed one (a sanitized module cannot load into
# ffmpeg, which lacks the sanitizers' runtime).
if(FREI0RDIR)
  foreach(module ${moved}/${FREI0RDIR}/vantorel.so ${WORK_DIR}/consumer/frei0r-1/consumerglow.so)
    if(NOT EXISTS ${module})
      message(FATAL_ERROR "frei0r modules: no ${module}")
    endif()
  endforeach()
  if(NOT CONSUMER_CXX_FLAGS MATCHES "-fsanitize=")
    run("ffmpeg drawing the consumer's frei0r module" 0 ${CMAKE_COMMAND} -E env
      FREI0R_PATH=${WORK_DIR}/consumer/frei0r-1:${moved}/${FREI0RDIR} ffmpeg -v error -f lavfi
      -i frei0r_src=size=16x16:framerate=1:filter_name=consumerglow:filter_params=1
      -frames:v 1 -f rawvideo -pix_fmt rgba -y ${WORK_DIR}/glow-frei0r.rgba)
    file(READ ${WORK_DIR}/glow-frei0r.rgba pixels HEX)
    string(SUBSTRING "${pixels}" 0 8 first)
    if(NOT first STREQUAL ffffffff)
      message(FATAL_ERROR "the consumer's frei0r module at Level 1: first pixel ${first}, wanted ffffffff")
    endif()
  endif()
endif()

# The same plugin from a project of no language, whose kit runs the installed packer alone; and
# from the installed vantorel-pack by hand: the same bytes all three ways.
run("configuring a project of no language" 0 ${CMAKE_COMMAND} -S ${PACKER_DIR}
  -B ${WORK_DIR}/packer -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${moved})
run("packing in a project of no language" 0 ${CMAKE_COMMAND} --build ${WORK_DIR}/packer)
run("packing by hand" 0 ${moved}/${BINDIR}/vantorel-pack --no-check --target linux
  -o ${WORK_DIR}/by-hand ${CONSUMER_DIR}/glow.frag --id Cglw --name "Consumer Glow"
  --param level:Level:0.25:0:4 --file-name ConsumerGlow)
foreach(other ${WORK_DIR}/packer/linux/ConsumerGlow.so ${WORK_DIR}/by-hand/linux/ConsumerGlow.so)
  run("comparing ${other}" 0 ${CMAKE_COMMAND} -E compare_files ${glow} ${other})
endforeach()

# A shader with an error stops the consumer's build at its file and line.
run("configuring a broken shader plugin" 0 ${CMAKE_COMMAND} -S ${CONSUMER_DIR}
  -B ${WORK_DIR}/consumer -DBROKEN=ON)
run("building a broken shader plugin" fail ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
expect_in("building a broken shader plugin" "${out}${err}" "broken.frag:5:")

# The installed examples, reached by name.
foreach(example VantorelStripes VantorelGain VantorelMixer)
  run("vantorel-render --plugin ${example}" 0 ${render} --plugin ${example} --list)
endforeach()

# Without the plugin the tool says every folder it looked in; the system's folders come last, so
# a plugin installed there (by the packages' own checks) would be found instead.
file(REMOVE ${moved}/${PLUGINDIR}/${PLUGIN_FILE})
set(ENV{VANTOREL_PLUGIN_PATH} "")
set(system_plugin OFF)
foreach(folder $ENV{HOME}/.local/lib/freeframe /usr/local/lib/freeframe /usr/lib/freeframe)
  if(EXISTS ${folder}/${PLUGIN_FILE})
    set(system_plugin ON)
  endif()
endforeach()
if(NOT system_plugin)
  run("vantorel-render without a plugin" fail ${render} --list)
  expect_in("vantorel-render without a plugin" "${err}" "vantorel-render: finding the plugin: ")
  expect_in("vantorel-render without a plugin" "${err}" "${moved}/${BINDIR}, ")
  expect_in("vantorel-render without a plugin" "${err}" "${moved}/${PLUGINDIR}, ")
  expect_in("vantorel-render without a plugin" "${err}" "/usr/lib/freeframe; give --plugin PATH")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
