# The Debian package: the program, help pages, desktop entry and icon that
# src/qt/app installs, plus the files only a package carries: the man page,
# the AppStream metainfo, the copyright and the changelog.
include(GNUInstallDirs)

set(QARVEL_PACKAGE_MAINTAINER "Brindlecove <packages@brindlecove.example>")
set(QARVEL_DEBIAN_WORK ${CMAKE_BINARY_DIR}/packaging)

string(TIMESTAMP QARVEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/com.brindlecove.qarvel.metainfo.xml.in
               ${QARVEL_DEBIAN_WORK}/com.brindlecove.qarvel.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/qarvel.1.in ${QARVEL_DEBIAN_WORK}/qarvel.1 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${QARVEL_DEBIAN_WORK}/changelog @ONLY)

# Debian wants both compressed, without a name or time stamp in the header.
set(QARVEL_COMPRESSED_DOCS)
foreach(doc qarvel.1 changelog)
  add_custom_command(OUTPUT ${QARVEL_DEBIAN_WORK}/${doc}.gz
                     COMMAND sh -c "gzip -9n <${doc} >${doc}.gz"
                     WORKING_DIRECTORY ${QARVEL_DEBIAN_WORK}
                     DEPENDS ${QARVEL_DEBIAN_WORK}/${doc}
                     VERBATIM)
  list(APPEND QARVEL_COMPRESSED_DOCS ${QARVEL_DEBIAN_WORK}/${doc}.gz)
endforeach()
add_custom_target(qarvel_package_docs ALL DEPENDS ${QARVEL_COMPRESSED_DOCS})

install(FILES ${QARVEL_DEBIAN_WORK}/com.brindlecove.qarvel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QARVEL_DEBIAN_WORK}/qarvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${QARVEL_DEBIAN_WORK}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qarvel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qarvel)
set(CPACK_PACKAGE_CONTACT "${QARVEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package is only ever installed under /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Qarvel shows what a clipboard or drag-and-drop data object carries: every
format entry it offers, with its name, storage media, aspect and size, and
for the entry you pick a one-line summary and its raw bytes in a hex view.
It is for developers who debug copy and paste or drag and drop between
programs.")
