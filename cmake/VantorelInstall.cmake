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
  PATH_VARS VANTOREL_INSTALL_PLUGINDIR)
# Same major version: a minor or patch release keeps the plugin's identity and interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/VantorelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/VantorelConfig.cmake
  ${PROJECT_BINARY_DIR}/package/VantorelConfigVersion.cmake
  DESTINATION ${VANTOREL_INSTALL_CMAKEDIR} COMPONENT plugin)

# Manual pages from the tools' own --help (not for cross or sanitized builds, whose tools cannot
# run here or not without the sanitizers' settings).
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  foreach(tool vantorel-render vantorel-view)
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
