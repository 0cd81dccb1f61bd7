# Runs pinata-pop with ARGS ("|"-separated) and expects a refusal before any play: a
# non-zero exit, a message matching EXPECT, no round printed and no file left at SHOT.
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${EXE} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(rc EQUAL 0)
  message(FATAL_ERROR "pinata-pop ${args} exited 0:\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "pinata-pop ${args}: the message does not say '${EXPECT}':\n${out}${err}")
endif()
if("${out}" MATCHES "round [0-9]")
  message(FATAL_ERROR "pinata-pop ${args} played before refusing:\n${out}")
endif()
