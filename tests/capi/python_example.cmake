# The Python example against the build tree's libzel: its StartGame line, and
# its PNG equal to zel-session's frame at 2500 ms with no answers.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/reference.session "init 1\nadvance 2500\npaint\nsnapshot ${WORK_DIR}/reference.png\n")
execute_process(COMMAND ${SESSION_BIN} --root ${DEMO_DIR} ${WORK_DIR}/reference.session
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zel-session made no reference snapshot (status ${status})")
endif()
# A sanitized libzel needs its runtimes loaded first into a Python that has none.
set(preload "")
if(SANITIZER_RUNTIMES)
  set(preload "LD_PRELOAD=${SANITIZER_RUNTIMES}" "ASAN_OPTIONS=detect_leaks=0")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${preload} ${PYTHON} ${EXAMPLE} ${LIBRARY} ${DEMO_DIR}
  ${WORK_DIR}/python.png WORKING_DIRECTORY ${WORK_DIR} OUTPUT_VARIABLE out RESULT_VARIABLE status)
message(STATUS "${out}")
if(NOT status EQUAL 0 OR NOT out MATCHES "StartGame GameNo=2 commandText=/TABLE:2001 /SEAT:3")
  message(FATAL_ERROR "the example gave no StartGame of game 2 (status ${status})")
endif()
foreach(name reference python)
  execute_process(COMMAND ${PNG_TO_PPM} ${WORK_DIR}/${name}.png ${WORK_DIR}/${name}.ppm RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read ${name}.png")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/reference.ppm ${WORK_DIR}/python.ppm
  RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the example's frame differs from zel-session's")
endif()
