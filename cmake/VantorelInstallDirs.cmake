# Where `cmake --install` puts things, relative to the prefix.
include(GNUInstallDirs)
# Linux hosts look for FreeFrame GL plugins in lib/freeframe, not in the multiarch library folder.
set(VANTOREL_INSTALL_PLUGINDIR "lib/freeframe" CACHE STRING
  "Plugin folder under the prefix (hosts and the tools look in lib/freeframe)")
# frei0r hosts (ffmpeg, GStreamer, MLT) look in lib/frei0r-1.
set(VANTOREL_INSTALL_FREI0RDIR "lib/frei0r-1" CACHE STRING
  "frei0r module folder under the prefix (ffmpeg, GStreamer and MLT look in lib/frei0r-1)")
set(VANTOREL_INSTALL_CMAKEDIR "lib/cmake/Vantorel" CACHE STRING
  "Folder of the CMake package (find_package(Vantorel)) under the prefix")
set(VANTOREL_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/vantorel" CACHE STRING
  "Folder of the README, licence and contact sheet under the prefix")
# The plugin layers' headers, for plugins built on them with the shader kit.
set(VANTOREL_INSTALL_PLUGIN_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/vantorel/plugin" CACHE STRING
  "Folder of the plugin layers' headers under the prefix")
# The plugin templates vantorel-pack packs into: it finds them as ../share/vantorel/templates.
set(VANTOREL_INSTALL_TEMPLATEDIR "${CMAKE_INSTALL_DATAROOTDIR}/vantorel/templates")
foreach(dir PLUGINDIR FREI0RDIR CMAKEDIR DOCDIR PLUGIN_INCLUDEDIR)
  if(IS_ABSOLUTE "${VANTOREL_INSTALL_${dir}}")
    message(FATAL_ERROR "VANTOREL_INSTALL_${dir} must be relative to the prefix, so that a moved "
      "install tree still works: ${VANTOREL_INSTALL_${dir}}")
  endif()
endforeach()
