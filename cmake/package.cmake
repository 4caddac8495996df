# Installation: both headers and libraries, a pkg-config file for each and a
# CMake package, so that find_package(tova_api) gives tova::tova_api and
# tova::lumo_api.
include(CMakePackageConfigHelpers)
set(TOVA_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tova_api)

install(TARGETS tova_api lumo_api EXPORT tova_api_targets)
install(FILES include/tova_api.h include/lumo_api.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT tova_api_targets NAMESPACE tova:: FILE tova_apiTargets.cmake DESTINATION ${TOVA_PACKAGE_DIR})
configure_package_config_file(cmake/tova_apiConfig.cmake.in ${PROJECT_BINARY_DIR}/tova_apiConfig.cmake
  INSTALL_DESTINATION ${TOVA_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tova_apiConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tova_apiConfig.cmake ${PROJECT_BINARY_DIR}/tova_apiConfigVersion.cmake
  DESTINATION ${TOVA_PACKAGE_DIR})

# The .pc files find the prefix from where they lie, so a tree installed with
# --prefix, or moved, still describes itself.
file(RELATIVE_PATH TOVA_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" TOVA_PC_TO_PREFIX "${TOVA_PC_TO_PREFIX}")
foreach(pc tova_api lumo_api)
  configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
