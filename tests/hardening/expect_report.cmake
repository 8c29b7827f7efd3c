# Runs PROGRAM with FAULT and passes only when the program fails and a sanitizer reported.
execute_process(COMMAND ${PROGRAM} ${FAULT}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "the ${FAULT} went unnoticed: exit code 0\n${out}${err}")
endif()
if(NOT err MATCHES "runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)")
  message(FATAL_ERROR "the program failed (${result}) without a sanitizer report:\n${err}")
endif()
message(STATUS "${FAULT}: reported, exit ${result}")
