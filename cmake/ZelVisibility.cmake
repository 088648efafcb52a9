# Every library shows only what is marked ZEL_EXPORT (platform/export.h):
# hidden by default, inline functions too. Included before the modules.
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# zel_add_static_variant(TARGET): TARGET_static, a static library of the very
# objects of the shared library TARGET (nothing is compiled twice) with the same
# dependencies, for the tests and benchmarks that call the library's hidden
# insides. A program links one or the other, never both.
function(zel_add_static_variant target)
  add_library(${target}_static STATIC $<TARGET_OBJECTS:${target}>)
  # Called after TARGET's own target_link_libraries: its dependencies as given there.
  get_target_property(libraries ${target} LINK_LIBRARIES)
  if(libraries)
    target_link_libraries(${target}_static PUBLIC ${libraries})
  endif()
  get_target_property(includes ${target} INCLUDE_DIRECTORIES)
  if(includes)
    target_include_directories(${target}_static SYSTEM PUBLIC ${includes})
  endif()
endfunction()

# zel_keep_loaded(TARGET...): the shared libraries stay in the process once
# loaded, also when the library that brought them in (libzel.so, dlopened by a
# host) is closed. They hold process-wide state (the log sink, the component
# factories, the graphics engine and the third-party libraries it started).
# A build without shared libraries, or without one of them (the browser's), has
# nothing to keep.
function(zel_keep_loaded)
  foreach(target ${ARGN})
    if(TARGET ${target})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "SHARED_LIBRARY")
        target_link_options(${target} PRIVATE "LINKER:-z,nodelete")
      endif()
    endif()
  endforeach()
endfunction()
