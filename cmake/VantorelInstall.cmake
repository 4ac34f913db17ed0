# What `cmake --install` puts under the prefix: the plugin where hosts and the tools look, the
# tools, the documents, and a CMake package for find_package(Vantorel).
include(CMakePackageConfigHelpers)

set_target_properties(Vantorel PROPERTIES EXPORT_NAME Plugin)
install(TARGETS Vantorel EXPORT VantorelPlugin
  LIBRARY DESTINATION ${VANTOREL_INSTALL_PLUGINDIR} COMPONENT plugin
  RUNTIME DESTINATION ${VANTOREL_INSTALL_PLUGINDIR} COMPONENT plugin)

foreach(tool vantorel-render vantorel-view)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()
# The shader check, also run by shader-kit builds of other projects as Vantorel::check-shader.
if(TARGET vantorel-check-shader)
  set_target_properties(vantorel-check-shader PROPERTIES EXPORT_NAME check-shader)
  install(TARGETS vantorel-check-shader EXPORT VantorelCheckShader
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  install(EXPORT VantorelCheckShader NAMESPACE Vantorel:: FILE VantorelCheckShaderTargets.cmake
    DESTINATION ${VANTOREL_INSTALL_CMAKEDIR} COMPONENT tools)
endif()
# The shader kit: its function, the check it runs and the files it builds a plugin from.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/VantorelShaderCheck.cmake
  ${CMAKE_CURRENT_LIST_DIR}/VantorelShaderPlugin.cmake
  DESTINATION ${VANTOREL_INSTALL_CMAKEDIR} COMPONENT development)
install(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/kit DESTINATION ${VANTOREL_INSTALL_CMAKEDIR}
  COMPONENT development)
# A packed module, which is a file and no target: stripped where the install strips the
# modules it links (cpack), as those are. Its description is data and stays.
function(_vantorel_install_packed module destination)
  install(PROGRAMS ${module} DESTINATION ${destination} COMPONENT plugin)
  get_filename_component(name ${module} NAME)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR \"stripping ${name} failed (\${rc})\")
  endif()
endif()" COMPONENT plugin)
endfunction()
# The example plugins made with the kit, beside the plugin where hosts look; their frei0r
# modules, and the plugin's, where frei0r hosts look.
foreach(example IN LISTS VANTOREL_EXAMPLE_TARGETS)
  get_target_property(module ${example} VANTOREL_MODULE)
  _vantorel_install_packed(${module} ${VANTOREL_INSTALL_PLUGINDIR})
  get_target_property(frei0r_module ${example} VANTOREL_FREI0R_MODULE)
  if(frei0r_module)
    _vantorel_install_packed(${frei0r_module} ${VANTOREL_INSTALL_FREI0RDIR})
  endif()
endforeach()
if(TARGET vantorel_frei0r_module)
  install(TARGETS vantorel_frei0r_module
    LIBRARY DESTINATION ${VANTOREL_INSTALL_FREI0RDIR} COMPONENT plugin)
endif()
# The packer and the templates it packs plugins into (this build's; those of other builds
# given in VANTOREL_EXTRA_TEMPLATES), and the CMake target the installed kit runs.
set(VANTOREL_EXTRA_TEMPLATES "" CACHE STRING
  "Templates of other builds installed beside this build's own (e.g. the Windows ones)")
install(TARGETS vantorel-pack EXPORT VantorelPack
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
set_target_properties(vantorel-pack PROPERTIES EXPORT_NAME pack)
install(EXPORT VantorelPack NAMESPACE Vantorel:: FILE VantorelPackTargets.cmake
  DESTINATION ${VANTOREL_INSTALL_CMAKEDIR} COMPONENT tools)
# This build's templates as modules, which a stripping install (cpack) strips like the plugins:
# their description space is data and stays.
set(own_templates vantorel_template_freeframe)
set(own_template_names ${VANTOREL_TEMPLATE_FREEFRAME})
if(TARGET vantorel_template_frei0r)
  list(APPEND own_templates vantorel_template_frei0r)
  list(APPEND own_template_names frei0r)
endif()
install(TARGETS ${own_templates} LIBRARY DESTINATION ${VANTOREL_INSTALL_TEMPLATEDIR}
  COMPONENT tools)
# The others as they are given (their own toolchain strips them). Each must be one the packer
# knows, and not one of this build's, which it would replace.
foreach(template IN LISTS VANTOREL_EXTRA_TEMPLATES)
  get_filename_component(name "${template}" NAME_WE)
  get_filename_component(file_name "${template}" NAME)
  if(NOT EXISTS "${template}")
    message(FATAL_ERROR "VANTOREL_EXTRA_TEMPLATES: no file ${template}")
  elseif(NOT file_name MATCHES "^(linux\\.so|win64\\.dll|win32\\.dll|frei0r\\.so)$")
    message(FATAL_ERROR "VANTOREL_EXTRA_TEMPLATES: ${template} is not named as a template "
      "(linux.so, win64.dll, win32.dll, frei0r.so)")
  elseif(name IN_LIST own_template_names)
    message(FATAL_ERROR "VANTOREL_EXTRA_TEMPLATES: ${template} would replace this build's own")
  endif()
endforeach()
install(FILES ${VANTOREL_EXTRA_TEMPLATES} DESTINATION ${VANTOREL_INSTALL_TEMPLATEDIR}
  COMPONENT tools)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/docs/contact-sheet.png
  DESTINATION ${VANTOREL_INSTALL_DOCDIR} COMPONENT plugin)

# The package: the plugin as the imported module Vantorel::Plugin. The shader kit's function and
# the host library join it as further files included by VantorelConfig.cmake.
install(EXPORT VantorelPlugin NAMESPACE Vantorel:: FILE VantorelPluginTargets.cmake
  DESTINATION ${VANTOREL_INSTALL_CMAKEDIR} COMPONENT plugin)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/templates/VantorelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/VantorelConfig.cmake
  INSTALL_DESTINATION ${VANTOREL_INSTALL_CMAKEDIR}
  PATH_VARS VANTOREL_INSTALL_PLUGINDIR VANTOREL_INSTALL_TEMPLATEDIR)
# Same major version: a minor or patch release keeps the plugin's identity and interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/VantorelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/VantorelConfig.cmake
  ${PROJECT_BINARY_DIR}/package/VantorelConfigVersion.cmake
  DESTINATION ${VANTOREL_INSTALL_CMAKEDIR} COMPONENT plugin)

# Manual pages from the tools' own --help (not for cross or sanitized builds, whose tools cannot
# run here or not without the sanitizers' settings).
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  foreach(tool vantorel-render vantorel-view vantorel-check-shader vantorel-pack)
    if(TARGET ${tool})
      set(page ${PROJECT_BINARY_DIR}/man/${tool}.1)
      add_custom_command(OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${tool}> -DNAME=${tool}
                -DVERSION=${PROJECT_VERSION} -DOUTPUT=${page} -P ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
        DEPENDS ${tool} ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
        COMMENT "Writing the manual page of ${tool}")
      add_custom_target(${tool}-man ALL DEPENDS ${page})
      install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
    endif()
  endforeach()
endif()

# The libraries other projects build on: the plugin's layers (what a shader-kit plugin links) and
# the host library (how a host calls a plugin), static, with their headers.
set(VANTOREL_LIBRARY_TARGETS vantorel_abi vantorel_includes vantorel_version vantorel_platform
  vantorel_platform_lookup vantorel_gl vantorel_core vantorel_pattern vantorel_shader
  vantorel_framework vantorel_freeframe_effect vantorel_freeframe vantorel_freeframe_declared
  vantorel_kit
  vantorel_host_library vantorel_picture)
if(TARGET vantorel_dllmain)
  list(APPEND VANTOREL_LIBRARY_TARGETS vantorel_dllmain)
endif()
if(TARGET vantorel_egl_host)
  list(APPEND VANTOREL_LIBRARY_TARGETS vantorel_egl_host vantorel_input_texture)
endif()
if(TARGET vantorel_frei0r)
  list(APPEND VANTOREL_LIBRARY_TARGETS vantorel_frei0r vantorel_kit_frei0r)
endif()
foreach(target IN LISTS VANTOREL_LIBRARY_TARGETS)
  get_target_property(export_name ${target} EXPORT_NAME)
  if(NOT export_name)
    # The names the tree's aliases use: vantorel_gl is Vantorel::gl.
    string(REGEX REPLACE "^vantorel_" "" export_name ${target})
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
endforeach()
set_target_properties(vantorel_host_library PROPERTIES EXPORT_NAME HostLibrary)
set_target_properties(vantorel_picture PROPERTIES EXPORT_NAME Picture)
if(TARGET vantorel_egl_host)
  set_target_properties(vantorel_egl_host PROPERTIES EXPORT_NAME EglHost)
  set_target_properties(vantorel_input_texture PROPERTIES EXPORT_NAME InputTexture)
endif()
install(TARGETS ${VANTOREL_LIBRARY_TARGETS} EXPORT VantorelLibraries
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/vantorel COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${VANTOREL_INSTALL_PLUGIN_INCLUDEDIR}
  COMPONENT development FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/generated/VantorelVersion.h
  DESTINATION ${VANTOREL_INSTALL_PLUGIN_INCLUDEDIR} COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/hostlib/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development)
install(EXPORT VantorelLibraries NAMESPACE Vantorel:: FILE VantorelLibraryTargets.cmake
  DESTINATION ${VANTOREL_INSTALL_CMAKEDIR} COMPONENT development)
