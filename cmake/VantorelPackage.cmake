# Packages made by cpack (scripts/package.sh builds them all): a Debian package and a .tar.gz of
# the install tree. The Windows zips are made by scripts/package.sh from the MinGW builds.
set(VANTOREL_PACKAGE_MAINTAINER "Vantorel developers <vantorel@example.org>" CACHE STRING
  "Maintainer named in the Debian package (Name <address>)")

set(CPACK_PACKAGE_NAME vantorel)
set(CPACK_PACKAGE_VENDOR "The Vantorel project")
set(CPACK_PACKAGE_CONTACT "${VANTOREL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "FreeFrame GL source plugin of turning rings and spokes")
# Lines under 80 characters, as Debian's control file wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Vantorel is a FreeFrame GL 1.x source plugin for live-video hosts. It draws"
  "concentric rings of radial spokes on the GPU, alternate rings turning against"
  "each other, twisted by a ripple; eleven parameters set the speeds, softness,"
  "size and phases. The plugin goes to /usr/lib/freeframe, where Linux hosts look."
  "vantorel-render renders a plugin to pictures and video files without a window;"
  "vantorel-view shows it live with a slider for every parameter. vantorel-pack"
  "makes ready plugins of one GLSL or ISF shader file with no compiler, for Linux"
  "and Windows hosts and frei0r, from the templates it carries; the shader kit"
  "(a CMake package with vantorel_add_shader_plugin and vantorel-check-shader)"
  "does so in a build. Three example plugins made with it come along. The plugin"
  "and the examples also come as frei0r modules in /usr/lib/frei0r-1, for"
  "ffmpeg, GStreamer and MLT (Kdenlive, Shotcut).")
# Building plugins with the kit needs a compiler, CMake and the OpenGL headers; using the
# plugins and tools does not.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cmake, g++, libgl-dev, libopengl-dev, libegl-dev")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")

string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" package_system)
set(CPACK_PACKAGE_FILE_NAME "vantorel-${PROJECT_VERSION}-${package_system}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps computes Depends from the libraries the plugin and tools link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Debian's copyright and changelog files, written into the staged tree of the .deb alone.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianDocs.cmake)
set(CPACK_VANTOREL_DOCDIR "${VANTOREL_INSTALL_DOCDIR}")
set(CPACK_VANTOREL_MANDIR "${CMAKE_INSTALL_MANDIR}")
set(CPACK_VANTOREL_TEMPLATEDIR "${VANTOREL_INSTALL_TEMPLATEDIR}")
set(CPACK_VANTOREL_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_VANTOREL_VERSION "${PROJECT_VERSION}")

include(CPack)
