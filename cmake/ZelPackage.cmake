# The installed package: the host API's headers, the CMake package (zelConfig,
# zelConfigVersion, the exported zel:: targets), the pkg-config file and the
# Debian package (cpack -G DEB). Included after the modules, which install
# their own libraries, programs and data.
include(CMakePackageConfigHelpers)

# zel::platform: every shared platform library a host links (the window
# services, the graphics engine, the sound library, the component model, the
# communications component, files, texts and the log sink).
set(ZEL_PLATFORM_LIBRARIES zel_comm zel_win zel_gy zel_gysound zel_com zel_text zel_files zel_log)
add_library(zel_platform INTERFACE)
target_link_libraries(zel_platform INTERFACE ${ZEL_PLATFORM_LIBRARIES})
zel_install_library(zel_platform platform)

install(FILES
  ${CMAKE_SOURCE_DIR}/include/zel/component.h
  ${CMAKE_SOURCE_DIR}/include/zel/host_context.h
  ${CMAKE_SOURCE_DIR}/include/zel/lobby_client.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zel)

install(EXPORT zelTargets NAMESPACE zel:: DESTINATION ${ZEL_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/zelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/zelConfig.cmake INSTALL_DESTINATION ${ZEL_INSTALL_CMAKEDIR} PATH_VARS ZEL_INSTALL_DATADIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/zelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/zelConfig.cmake ${CMAKE_BINARY_DIR}/zelConfigVersion.cmake
  DESTINATION ${ZEL_INSTALL_CMAKEDIR})

# zel.pc finds its prefix from its own folder, so the tree can be moved.
file(RELATIVE_PATH ZEL_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
set(ZEL_PC_LIBS "-lzel-client")
foreach(lib ${ZEL_PLATFORM_LIBRARIES})
  string(REPLACE "zel_" "-lzel-" flag ${lib})
  string(APPEND ZEL_PC_LIBS " ${flag}")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/zel.pc.in ${CMAKE_BINARY_DIR}/zel.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Where a Debian system looks for a package's licence.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# The Debian package of the lobby, its tools, libraries, headers and data:
#   cmake --build build && (cd build && cpack -G DEB)
set(CPACK_PACKAGE_NAME zel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zel developers")
set(CPACK_PACKAGE_CONTACT "zel developers <zel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Embeddable casino lobby, its reference host and tools")
set(CPACK_PACKAGE_DESCRIPTION
  "A casino lobby component for host casino clients: the component library, the reference host zel-lobby with a demo casino, the registration tool and the headless inspection tools, with the headers, CMake package and pkg-config file for hosts.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The texts are drawn with a sans font found through fontconfig.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-dejavu-core")
include(CPack)
