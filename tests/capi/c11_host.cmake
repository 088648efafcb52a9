# The C host against the headless session runner: the runner's frame at
# 2500 ms with no answers is the reference the C host's frame must equal.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/reference.session "init 1\nadvance 2500\npaint\nsnapshot ${WORK_DIR}/reference.png\n")
execute_process(COMMAND ${SESSION_BIN} --root ${DEMO_DIR} ${WORK_DIR}/reference.session
  OUTPUT_FILE ${WORK_DIR}/reference-trace.jsonl RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK_DIR}/reference.png)
  message(FATAL_ERROR "zel-session made no reference snapshot (status ${status})")
endif()
execute_process(COMMAND ${PNG_TO_PPM} ${WORK_DIR}/reference.png ${WORK_DIR}/reference.ppm RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "png_to_ppm failed (status ${status})")
endif()
execute_process(COMMAND ${HOST_BIN} ${DEMO_DIR} ${WORK_DIR}/reference.ppm RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "c11_host failed (status ${status})")
endif()
