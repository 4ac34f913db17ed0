# cmake -P: packs the three examples with vantorel-pack as a user would, from their declarations
# given as options, and compares each module with the one the kit made: the same bytes.
#   PACK, TEMPLATES, SOURCE (the examples' folder), BUILT (their binary folder), WORK, TARGETS
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
set(about "Vantorel shader kit example, MIT License")
set(gain gain/gain.frag --id VKgn --name "Vantorel Gain" --type effect
  --description "Brightens, darkens or inverts its input" --about "${about}"
  --param gain:Gain:0.5:0:2 --switch invert:Invert:0)
set(mixer mixer/mixer.frag --id VKmx --name "Vantorel Mixer" --type effect --inputs 2
  --description "Blends two inputs" --about "${about}" --param amount:Mix:0.5)
set(stripes stripes/stripes.frag --id VKst --name "Vantorel Stripes"
  --description "Drifting colour stripes" --about "${about}" --param stripes:Stripes:0.25:1:9
  --param blue:Blue:0.5 --time-speed Speed:0.5)
foreach(example gain mixer stripes)
  set(options ${${example}})
  list(POP_FRONT options shader)
  execute_process(COMMAND ${PACK} --no-check --quiet --templates ${TEMPLATES} --target ${TARGETS}
    -o ${WORK} ${SOURCE}/${shader} ${options} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "packing ${example}: exit status ${rc}: ${err}")
  endif()
  file(GLOB_RECURSE packed RELATIVE ${WORK} ${WORK}/*/Vantorel*.so ${WORK}/*/vantorel*.so)
  list(FILTER packed INCLUDE REGEX "[Vv]antorel${example}")
  list(LENGTH packed count)
  if(count EQUAL 0)
    message(FATAL_ERROR "packing ${example}: no module written")
  endif()
  foreach(module IN LISTS packed)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${module}
      ${BUILT}/${example}/${module} RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "${module}: packed by hand, it differs from the kit's "
        "${BUILT}/${example}/${module}")
    endif()
  endforeach()
endforeach()
