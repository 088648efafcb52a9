# Adds every folder below `parent` that holds a CMakeLists.txt. A folder without
# one is an error, so a module that lost its list fails the configure instead of
# being left out quietly; data folders are named in DATA. ONLY, when given,
# limits the folders added to those names (the browser build's tests).
function(zel_add_folders parent)
  cmake_parse_arguments(F "" "" "ONLY;DATA" ${ARGN})
  file(GLOB entries LIST_DIRECTORIES true ${parent}/*)
  foreach(entry ${entries})
    get_filename_component(name ${entry} NAME)
    if(NOT IS_DIRECTORY ${entry} OR name IN_LIST F_DATA)
      continue()
    endif()
    if(F_ONLY AND NOT name IN_LIST F_ONLY)
      continue()
    endif()
    if(NOT EXISTS ${entry}/CMakeLists.txt)
      message(FATAL_ERROR "${entry} has no CMakeLists.txt (a folder of data only is listed as DATA in ${CMAKE_CURRENT_LIST_FILE})")
    endif()
    add_subdirectory(${entry})
  endforeach()
endfunction()
