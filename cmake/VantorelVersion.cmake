# The project version, written once in project(), handed to the code as a generated header.
configure_file(${CMAKE_CURRENT_LIST_DIR}/templates/VantorelVersion.h.in
  ${PROJECT_BINARY_DIR}/generated/VantorelVersion.h @ONLY)
add_library(vantorel_version INTERFACE)
target_include_directories(vantorel_version INTERFACE $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>
  $<INSTALL_INTERFACE:${VANTOREL_INSTALL_PLUGIN_INCLUDEDIR}>)
