# The Debian package, built with CPack's DEB generator from the install rules (make deb):
# build/deb/tesmir_<version>-<revision>_amd64.deb, owned by root, the program stripped.

set(TESMIR_DEB_REVISION 1)
set(TESMIR_DEB_MAINTAINER "Tesmir developers <tesmir@example.org>")
set(TESMIR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tesmir)

# Debian wants the changelog and the manual page compressed at the highest level, with no file name
# or time in the header, so that the same sources give the same bytes.
set(TESMIR_DEB_GZIPPED)
foreach(file changelog tesmir.1)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/packaging/deb/${file})
  set(target ${CMAKE_CURRENT_BINARY_DIR}/deb/${file}.gz)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/deb)
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${source}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endforeach()
install(FILES packaging/deb/copyright DESTINATION ${TESMIR_DOC_DIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/deb/changelog.gz DESTINATION ${TESMIR_DOC_DIR} RENAME changelog.Debian.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/deb/tesmir.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tesmir)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "peanut crop-rotation advisor with a Chinese interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Tesmir advises on growing peanut in rotation with other crops. The user
names the crop that alternates with peanut and gets an advisory message, then
works in a guidance window of planting parameters, cultivation techniques and
advice for each growth stage, illustrated with pictures. The advice texts can
be edited in the program and are kept in the user's home folder.

The interface is in Chinese and uses Tk 8.6; a CJK font such as Noto Sans CJK
is needed to show it.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TESMIR_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TESMIR_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the program links is found by dpkg-shlibdeps; libvips is opened with dlopen on the first
# picture shown (by its soname libvips.so.42), which no scan can see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libvips42")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, xdg-utils")
# An office suite only opens the .docx help (the HTML edition serves without one); recommended, it
# would pull hundreds of packages into every install.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer | abiword")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
