# vantorel_check_shader(<target> <shader> [FLOAT_UNIFORMS <name>...] [SWITCH_UNIFORMS <name>...])
#
# Checks a fragment program before <target> builds: vantorel-check-shader completes it as the
# plugin will, compiles it on a headless Mesa context, and a program that does not compile stops
# the build with the driver's messages at the lines of <shader> (relative to the current source
# folder). The check runs again when the shader or the checker changes. The uniforms named are
# those parameters drive: a slider's must be a float, a switch's a bool or an int.
#
# The checker is the executable target Vantorel::check-shader: built in this tree, imported from
# an installed package, or named by VANTOREL_CHECK_SHADER_EXE (e.g. a native one for a cross
# build). Without one the function checks nothing and says so once at configure time.
include_guard(GLOBAL)

set(VANTOREL_CHECK_SHADER_EXE "" CACHE FILEPATH
  "vantorel-check-shader to run when this tree does not build one")

# The checker target, or "" with the reason in <why>.
function(_vantorel_shader_checker out why)
  if(NOT TARGET Vantorel::check-shader AND VANTOREL_CHECK_SHADER_EXE)
    add_executable(Vantorel::check-shader IMPORTED GLOBAL)
    set_target_properties(Vantorel::check-shader PROPERTIES
      IMPORTED_LOCATION ${VANTOREL_CHECK_SHADER_EXE})
  endif()
  if(TARGET Vantorel::check-shader)
    set(${out} Vantorel::check-shader PARENT_SCOPE)
  elseif(CMAKE_CROSSCOMPILING)
    set(${why} "a cross build cannot run it; set VANTOREL_CHECK_SHADER_EXE to a native one"
      PARENT_SCOPE)
  else()
    set(${why} "vantorel-check-shader is not built (VANTOREL_SHADER_CHECK is OFF) and \
VANTOREL_CHECK_SHADER_EXE is not set" PARENT_SCOPE)
  endif()
endfunction()

function(vantorel_check_shader target shader)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FLOAT_UNIFORMS;SWITCH_UNIFORMS")
  set(uniform_options)
  foreach(uniform IN LISTS arg_FLOAT_UNIFORMS)
    list(APPEND uniform_options --float ${uniform})
  endforeach()
  foreach(uniform IN LISTS arg_SWITCH_UNIFORMS)
    list(APPEND uniform_options --switch ${uniform})
  endforeach()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "vantorel_check_shader: ${target} is not a target")
  endif()
  get_filename_component(shader "${shader}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  _vantorel_shader_checker(checker why)
  if(NOT checker)
    get_property(told GLOBAL PROPERTY _VANTOREL_SHADER_CHECK_TOLD)
    if(NOT told)
      message(STATUS "Shader programs are not checked at build time: ${why}")
      set_property(GLOBAL PROPERTY _VANTOREL_SHADER_CHECK_TOLD TRUE)
    endif()
    return()
  endif()

  get_filename_component(name "${shader}" NAME)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.shader-checked")
  # Mesa keeps compiler state until exit, which a sanitized checker would report as leaks.
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 LSAN_OPTIONS=detect_leaks=0
            "$<TARGET_FILE:${checker}>" --stamp "${stamp}" ${uniform_options} "${shader}"
    DEPENDS "${shader}" "$<TARGET_FILE:${checker}>"
    COMMENT "Checking the shader ${name}"
    VERBATIM)
  add_custom_target(${target}_shader_check DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_shader_check)
endfunction()
