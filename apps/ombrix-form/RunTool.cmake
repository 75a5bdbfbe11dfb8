# Runs ombrix-form and checks its exit code, stderr and stdout.
#   TOOL, ARGS (separated by '|'), EXPECT_RC, EXPECT_ERR / REJECT_ERR (regexes on stderr),
#   EXPECT_OUT_FILE (stdout must equal this file).
string(REPLACE "|" ";" _args "${ARGS}")
execute_process(COMMAND ${TOOL} ${_args} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc STREQUAL "${EXPECT_RC}")
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_RC}\nstderr: ${err}")
endif()
if(DEFINED EXPECT_ERR AND NOT err MATCHES "${EXPECT_ERR}")
  message(FATAL_ERROR "stderr does not match '${EXPECT_ERR}':\n${err}")
endif()
if(DEFINED REJECT_ERR AND err MATCHES "${REJECT_ERR}")
  message(FATAL_ERROR "stderr must not match '${REJECT_ERR}':\n${err}")
endif()
if(DEFINED EXPECT_OUT_FILE)
  file(READ ${EXPECT_OUT_FILE} expected)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "stdout differs from ${EXPECT_OUT_FILE}:\n${out}")
  endif()
endif()
