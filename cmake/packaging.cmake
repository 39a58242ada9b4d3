# The Debian package of the suite: `cpack -G DEB` in the build folder makes one package,
# libzef-dev, with the shared libraries, the headers, the CMake package config and the
# pkg-config files, installed under /usr. Its dependencies on system libraries are found
# by dpkg-shlibdeps from the libraries themselves.
set(CPACK_PACKAGE_NAME libzef-dev)
set(CPACK_PACKAGE_VENDOR "ZEF developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ZEF developers <zef@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "${PROJECT_DESCRIPTION}\n Charts, cartography and chemistry components on a small platform layer:\n shared libraries, headers, CMake package config and pkg-config files.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
