# How javapage is installed, and the two packages made from an installed tree with cpack:
# a Debian package on Linux, a zip from the windows preset. The version is the project's.
include(GNUInstallDirs)

set(JAVAPAGE_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(JAVAPAGE_GENERATED ${PROJECT_BINARY_DIR}/packaging)
set(JAVAPAGE_VENDOR "javapage maintainers")
set(JAVAPAGE_CONTACT "maintainers@users.noreply.c-seed-a6119996.example")

# Copies a text file with CR LF line ends, for Notepad and friends on Windows.
function(javapage_crlf_copy source destination)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${destination} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

# The manual pages carry the version in their title lines only where they are installed, so
# that docs/javapage.1 and docs/javapage-site.1 themselves hold no second copy of it.
foreach(page IN ITEMS javapage javapage-site)
  string(TOUPPER ${page} title)
  file(READ ${PROJECT_SOURCE_DIR}/docs/${page}.1 manual)
  string(REGEX REPLACE "\n\\.TH ${title} 1 ([^ \n]+) javapage" "\n.TH ${title} 1 \\1 \"javapage ${PROJECT_VERSION}\""
         manual "${manual}")
  file(WRITE ${JAVAPAGE_GENERATED}/${page}.1 "${manual}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page}.1)
endforeach()

if(WIN32)
  # Explorer shows this under Properties, Details. An object library of its own keeps the C++
  # warning options away from windres.
  enable_language(RC)
  math(EXPR JAVAPAGE_VERSION_TWEAK "0${PROJECT_VERSION_TWEAK}")
  configure_file(${JAVAPAGE_PACKAGING}/windows/javapage.rc.in ${JAVAPAGE_GENERATED}/javapage.rc
                 @ONLY)
  add_library(javapage_version OBJECT ${JAVAPAGE_GENERATED}/javapage.rc)
  target_link_libraries(javapage PRIVATE javapage_version)

  # The zip is one folder to unpack where the .java files are, so everything sits at its top.
  configure_file(${JAVAPAGE_PACKAGING}/windows/README.txt.in ${JAVAPAGE_GENERATED}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  javapage_crlf_copy(${PROJECT_SOURCE_DIR}/examples/complete/keyWords.txt
                     ${JAVAPAGE_GENERATED}/keyWords.txt)
  javapage_crlf_copy(${PROJECT_SOURCE_DIR}/examples/Shapes.java ${JAVAPAGE_GENERATED}/Shapes.java)
  install(TARGETS javapage javapage-site RUNTIME DESTINATION .)
  install(FILES ${JAVAPAGE_GENERATED}/README.txt ${JAVAPAGE_GENERATED}/keyWords.txt
                ${JAVAPAGE_GENERATED}/Shapes.java
          DESTINATION .)
else()
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
  configure_file(${JAVAPAGE_PACKAGING}/debian/changelog.in ${JAVAPAGE_GENERATED}/changelog @ONLY)
  install(TARGETS javapage javapage-site RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${JAVAPAGE_GENERATED}/javapage.1 ${JAVAPAGE_GENERATED}/javapage-site.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md packaging/debian/copyright ${JAVAPAGE_GENERATED}/changelog
          DESTINATION ${doc})
  # The README shows this picture by its path in the repository.
  install(FILES docs/example-page.png DESTINATION ${doc}/docs)
  install(FILES examples/Shapes.java examples/Wide.java examples/keyWords.txt
          DESTINATION ${doc}/examples)
  # The complete keyword file is what a user copies to run the program, so it stays out of
  # /usr/share/doc, which minimal systems leave out (dpkg --path-exclude).
  install(FILES examples/complete/keyWords.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${JAVAPAGE_VENDOR})
set(CPACK_PACKAGE_CONTACT "${JAVAPAGE_VENDOR} <${JAVAPAGE_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a Java source file into a coloured HTML page")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # CPack names a 32-bit Windows package javapage-1.0.0-win32 by itself; spelled out here so
  # that the name does not hang on the toolchain's pointer size.
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${JAVAPAGE_VENDOR} <${JAVAPAGE_CONTACT}>")
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Whatever the link options make of the program, the dependencies are what it really needs.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  file(READ ${JAVAPAGE_PACKAGING}/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
  # cpack puts the summary in front as the synopsis and indents the rest.
  string(STRIP "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
  # Debian policy: manual pages and the changelog compressed, with no time stamp in the gzip
  # header. The install tree of `cmake --install` keeps them plain.
  # lintian takes any .txt for documentation; its override, which says why keyWords.txt is
  # not, belongs to the package only, not to a `cmake --install` tree.
  set(CPACK_JAVAPAGE_LINTIAN_OVERRIDES ${JAVAPAGE_PACKAGING}/debian/lintian-overrides)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/compress-debian-docs.cmake
                              ${PROJECT_SOURCE_DIR}/cmake/add-lintian-overrides.cmake)
endif()

include(CPack)
