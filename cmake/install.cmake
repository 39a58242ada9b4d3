# Package config for find_package(zef) and pkg-config files for each library.
include(CMakePackageConfigHelpers)

set(ZEF_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zef)
install(EXPORT zefTargets NAMESPACE zef:: DESTINATION ${ZEF_CMAKE_DIR})
# The Qt host has an export set of its own, which zefConfig.cmake loads when Qt 6 is found.
if(TARGET zef_qt)
  install(EXPORT zefQtTargets NAMESPACE zef:: DESTINATION ${ZEF_CMAKE_DIR})
endif()
get_property(ZEF_DELIVERABLE_LIST GLOBAL PROPERTY ZEF_DELIVERABLES)
set(ZEF_COMPONENTS platform foundation numerics)
foreach(entry IN LISTS ZEF_DELIVERABLE_LIST)
  string(REGEX REPLACE "\\|.*" "" lib "${entry}")
  list(APPEND ZEF_COMPONENTS ${lib})
endforeach()
if(TARGET zef_qt)
  list(APPEND ZEF_COMPONENTS qt)
endif()
list(JOIN ZEF_COMPONENTS " " ZEF_COMPONENTS)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zefConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/zefConfig.cmake INSTALL_DESTINATION ${ZEF_CMAKE_DIR})
# Before 1.0 a new minor version may change the interfaces.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/zefConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zefConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/zefConfigVersion.cmake
        DESTINATION ${ZEF_CMAKE_DIR})

# zef_pkgconfig(<library> <description> <required pkg-config modules>)
# The files locate the prefix relative to themselves, so an install with --prefix works too.
# Libs carries a run path to the library folder: a program linked through pkg-config finds
# the libraries of an install in any prefix without a library path.
file(RELATIVE_PATH ZEF_PC_TO_PREFIX "/p/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/p")
string(REGEX REPLACE "/$" "" ZEF_PC_TO_PREFIX "${ZEF_PC_TO_PREFIX}")
function(zef_pkgconfig lib description requires)
  set(ZEF_PC_LINK_OPTIONS "")
  if(ZEF_SANITIZE AND lib STREQUAL "platform")
    set(ZEF_PC_LINK_OPTIONS " -fsanitize=address,undefined")
  endif()
  set(ZEF_PC_NAME zef-${lib})
  set(ZEF_PC_LIB zef_${lib})
  set(ZEF_PC_DESCRIPTION "${description}")
  set(ZEF_PC_REQUIRES "${requires}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/zef.pc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/zef-${lib}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zef-${lib}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

zef_pkgconfig(platform "ZEF platform layer: run-time library, classes, graphics and controls" "")
zef_pkgconfig(foundation "ZEF foundation: shared types, formatting, files and colours" "zef-platform")
zef_pkgconfig(numerics "ZEF numerics: matrices, vectors, data table, curve fitting" "zef-platform")

foreach(entry IN LISTS ZEF_DELIVERABLE_LIST)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 lib)
  list(GET parts 1 description)
  zef_pkgconfig(${lib} "${description}" "zef-foundation zef-numerics")
endforeach()
if(TARGET zef_qt)
  zef_pkgconfig(qt "ZEF in Qt 6 widget applications: the Qt host and ZefWidget" "zef-platform Qt6Widgets")
endif()
