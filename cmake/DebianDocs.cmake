# Run by cpack after staging (CPACK_PRE_BUILD_SCRIPTS): gives the .deb the copyright file and the
# compressed changelog that Debian requires in its documentation folder, the licence text moved
# into the copyright file, compresses the manual pages as Debian wants them, and tells lintian
# why the packer's templates lie under share.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(docs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_VANTOREL_DOCDIR}")
if(NOT IS_DIRECTORY "${docs}")
  message(FATAL_ERROR "debian docs: no staged documentation folder ${docs}")
endif()

file(READ "${CPACK_VANTOREL_LICENSE}" license)
# The licence text as a copyright-format paragraph: each line indented, blank lines as " .".
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" license "${license}")
file(WRITE "${docs}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vantorel

Files: *
Copyright: 2026 The Vantorel project
License: Expat
 ${license}")
file(REMOVE "${docs}/LICENSE")

string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${docs}/changelog"
"vantorel (${CPACK_VANTOREL_VERSION}) unstable; urgency=medium

  * Release ${CPACK_VANTOREL_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${date}
")
execute_process(COMMAND gzip -9nf "${docs}/changelog" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "debian docs: gzip of the changelog failed (${rc})")
endif()

file(GLOB pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_VANTOREL_MANDIR}/man1/*.1")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "debian docs: gzip of ${page} failed (${rc})")
  endif()
endforeach()

# The packer's Linux templates are ELF files under /usr/share: data it copies and writes a
# description into, never loaded where they lie, found beside the packer wherever its tree is.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB elf_templates RELATIVE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
  "${staged}/${CPACK_VANTOREL_TEMPLATEDIR}/*.so")
if(elf_templates)
  set(overrides "")
  foreach(template IN LISTS elf_templates)
    string(REGEX REPLACE "^/" "" template "${template}")
    string(APPEND overrides "vantorel: arch-dependent-file-in-usr-share [${template}]\n")
  endforeach()
  file(WRITE "${staged}/share/lintian/overrides/vantorel" "${overrides}")
endif()
