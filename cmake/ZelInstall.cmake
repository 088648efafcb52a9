# What every installed part shares: the install folders, the library names and
# versions, and the RPATHs. Included before the modules so each module's
# CMakeLists.txt can call zel_install_library / zel_install_program.
#
# The installed tree is relocatable: programs find the libraries through
# $ORIGIN, libraries find each other beside themselves, and the programs find
# their data relative to their own folder (see host/common/install_paths.h).
include(GNUInstallDirs)

# Every shared library is libzel-<name>.so.<major>, with SONAME libzel-<name>.so.<major>.
set(ZEL_SOVERSION ${PROJECT_VERSION_MAJOR})

# Where the libraries and the data are, seen from the programs' folder.
file(RELATIVE_PATH ZEL_BIN_TO_LIB /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH ZEL_BIN_TO_DATA /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_DATADIR}/zel)
set(ZEL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/zel)
set(ZEL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zel)

# Programs look for libraries in the lib folder beside their bin folder.
# Libraries override this with $ORIGIN (zel_install_library).
set(CMAKE_INSTALL_RPATH "$ORIGIN/${ZEL_BIN_TO_LIB}")

# zel_install_library(TARGET NAME): installs a library of the host API as
# lib/libzel-NAME.so.<major> (or libzel-NAME.a), exported as zel::NAME, with
# the installed headers on its include path.
function(zel_install_library target name)
  get_target_property(type ${target} TYPE)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    set_target_properties(${target} PROPERTIES OUTPUT_NAME zel-${name})
  endif()
  if(type STREQUAL "SHARED_LIBRARY")
    set_target_properties(${target} PROPERTIES
      VERSION ${PROJECT_VERSION}
      SOVERSION ${ZEL_SOVERSION}
      INSTALL_RPATH "$ORIGIN")
    # DT_RPATH, not DT_RUNPATH: a library with a RUNPATH hides the program's
    # RPATH from the dlopen calls it makes (the message library's lookup).
    target_link_options(${target} PRIVATE "LINKER:--disable-new-dtags")
  endif()
  target_include_directories(${target} INTERFACE
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zel>)
  # The package's configuration finds what these targets name (ZelPackage.cmake).
  set_property(GLOBAL APPEND PROPERTY ZEL_EXPORTED_TARGETS ${target})
  install(TARGETS ${target} EXPORT zelTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# zel_install_headers(DIR NAME...): installs the named headers of DIR (a folder
# of the source tree, e.g. platform/gy) as include/zel/DIR/NAME, so a host
# includes them as <zel/platform/gy/gy.h> and they find each other by their
# tree paths. Only what the component surface needs is named; every other
# header of the folder (and every new one) is the library's own.
function(zel_install_headers dir)
  foreach(name ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${name})
      message(FATAL_ERROR "zel_install_headers: ${dir}/${name} does not exist")
    endif()
    install(FILES ${CMAKE_SOURCE_DIR}/${dir}/${name} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zel/${dir})
  endforeach()
endfunction()

# zel_install_program(TARGET): installs a program into bin/.
function(zel_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
