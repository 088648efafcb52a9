# A build whose room library links the control above it: the layer check must
# reject the link itself, whatever the files include.
#   cmake -DCHECK=<tools/check-layers.sh> -DWORK_DIR=<dir> -DPROBE=<file> -P rank_probe.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/layers.txt "control\tplatform/log room\nplatform/log\t\nroom\tcontrol platform/log\n")
execute_process(COMMAND ${CHECK} --as room ${WORK_DIR} ${PROBE} OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
if(status EQUAL 0 OR NOT out MATCHES "room: its targets link control, a layer not below it")
  message(FATAL_ERROR "check-layers accepted a room that links the control (status ${status}):\n${out}")
endif()
message(STATUS "rejected as it should be: ${out}")
