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

# zel::zel: the C API of <zel/zel.h>, libzel.so itself with the include folder.
add_library(zel_c_api INTERFACE)
target_link_libraries(zel_c_api INTERFACE zel)
zel_install_library(zel_c_api zel)

# Every header of include/zel/ is public: the C API, the SDL backend's and the
# component surface.
file(GLOB ZEL_PUBLIC_HEADERS ${CMAKE_SOURCE_DIR}/include/zel/*.h)
install(FILES ${ZEL_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zel)
# The export marks the installed platform headers carry.
install(FILES ${CMAKE_SOURCE_DIR}/platform/export.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zel/platform)

# zel_package_dependencies(OUT): the lines of zelConfig.cmake that find every
# imported target the exported targets link (Threads::Threads, PkgConfig::...),
# so find_package(zel) needs nothing else before it.
function(zel_package_dependencies out)
  get_property(targets GLOBAL PROPERTY ZEL_EXPORTED_TARGETS)
  set(names "")
  foreach(target ${targets})
    get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
    if(libraries)
      # What only the build tree links is not the installed tree's business.
      string(REGEX REPLACE "\\$<BUILD_INTERFACE:[^>]*>" "" libraries "${libraries}")
      string(REGEX MATCHALL "[A-Za-z0-9_]+::[A-Za-z0-9_]+" found "${libraries}")
      list(APPEND names ${found})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(lines "")
  foreach(name ${names})
    string(REPLACE "::" ";" parts ${name})
    list(GET parts 0 package)
    list(GET parts 1 component)
    if(package STREQUAL "zel")
      continue()
    elseif(package STREQUAL "PkgConfig")
      set(module ${${component}_MODULE_NAME})
      if(NOT module)
        message(FATAL_ERROR "zelConfig.cmake: no pkg-config module known for ${name}")
      endif()
      string(APPEND lines "zel_find_pkg_config(${component} ${module})\n")
    else()
      string(APPEND lines "find_dependency(${package})\n")
    endif()
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
zel_package_dependencies(ZEL_FIND_DEPENDENCIES)

install(EXPORT zelTargets NAMESPACE zel:: DESTINATION ${ZEL_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/zelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/zelConfig.cmake INSTALL_DESTINATION ${ZEL_INSTALL_CMAKEDIR} PATH_VARS ZEL_INSTALL_DATADIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/zelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/zelConfig.cmake ${CMAKE_BINARY_DIR}/zelConfigVersion.cmake
  DESTINATION ${ZEL_INSTALL_CMAKEDIR})

# The pkg-config files find their prefix from their own folder, so the tree can
# be moved: zel.pc the C API, zel-client.pc the typed wrapper with the platform
# libraries, zel-casino-nats.pc the network casino component.
file(RELATIVE_PATH ZEL_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
set(ZEL_PC_CLIENT_LIBS "-lzel-client")
foreach(lib ${ZEL_PLATFORM_LIBRARIES})
  string(REPLACE "zel_" "-lzel-" flag ${lib})
  string(APPEND ZEL_PC_CLIENT_LIBS " ${flag}")
endforeach()
foreach(pc zel zel-client zel-casino-nats)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/${pc}.pc.in ${CMAKE_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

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
