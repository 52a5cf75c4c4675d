# What `cmake --build <dir> --target package` makes of a build: the Debian
# package of the Linux program, or the portable zip of one Windows build.
# The Windows installer holds both Windows builds at once, so it is made by
# scripts/package.sh instead.

# A release's date is the day it is built (or SOURCE_DATE_EPOCH's, which
# string(TIMESTAMP) honours), for the man page, the changelog and AppStream.
string(TIMESTAMP QARVEL_RELEASE_DATE "%Y-%m-%d" UTC)

set(CPACK_PACKAGE_VENDOR "Brindlecove")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard and drag-and-drop format inspector")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # For the installer, which make-installer.sh builds from two such builds.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/Product.nsh.in ${CMAKE_BINARY_DIR}/packaging/Product.nsh @ONLY)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME Qarvel)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME "Qarvel-${PROJECT_VERSION}-win64")
  else()
    set(CPACK_PACKAGE_FILE_NAME "Qarvel-${PROJECT_VERSION}-win32")
  endif()
else()
  include(${CMAKE_CURRENT_LIST_DIR}/linux/DebianPackage.cmake)
endif()

include(CPack)
