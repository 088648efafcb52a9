# Plays the demo tour and compares its trace and its four snapshots with the
# recorded ones, byte for byte: any change in what the lobby tells the outside
# or draws shows here. Run by CTest with SESSION_BIN, DEMO_DIR, SOURCE_DIR, WORK_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
  COMMAND "${SESSION_BIN}" --root "${DEMO_DIR}" "${SOURCE_DIR}/demo/sessions/tour.session"
  WORKING_DIRECTORY "${WORK_DIR}"
  OUTPUT_FILE "${WORK_DIR}/tour-trace.jsonl"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zel-session exited with ${status}")
endif()

set(failures "")
macro(compare produced recorded)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/${produced}" "${recorded}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND failures "${produced} differs from ${recorded}")
  endif()
endmacro()
compare(tour-trace.jsonl "${SOURCE_DIR}/tests/session/golden/tour-trace.jsonl")
foreach(picture tour-room tour-dialog tour-resting tour-salon)
  compare(${picture}.png "${SOURCE_DIR}/docs/snapshots/${picture}.png")
endforeach()
if(failures)
  string(REPLACE ";" "\n  " report "${failures}")
  message(FATAL_ERROR "The demo tour changed (output kept in ${WORK_DIR}):\n  ${report}")
endif()
