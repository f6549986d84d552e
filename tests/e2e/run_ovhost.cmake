# Runs ovhost with ARGS (a ;-list) and compares its standard output with EXPECTED (a UTF-8 file
# with LF line breaks). With CRLF set, every line of the output must end in CR LF.
#   cmake -DOVHOST=... -DARGS=... -DEXPECTED=... -DOUTPUT=file [-DCRLF=ON] -P run_ovhost.cmake
# With ROOT set, the run gets that fresh platform root holding a copy of the staged AppData/
# (the resource databases) from STAGE.
if(ROOT)
  file(REMOVE_RECURSE ${ROOT})
  file(MAKE_DIRECTORY ${ROOT})
  file(COPY ${STAGE}/AppData DESTINATION ${ROOT})
  set(ENV{OV_PLATFORM_ROOT} ${ROOT})
endif()
# The output goes through a file: execute_process would turn CR LF into LF in a variable.
execute_process(COMMAND ${OVHOST} ${ARGS}
  OUTPUT_FILE ${OUTPUT} ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ovhost ${ARGS} exited with ${status}\n${errors}")
endif()
file(READ ${OUTPUT} output)
if(CRLF)
  # Byte-wise: CMake strings do not keep CR reliably.
  file(READ ${OUTPUT} hex HEX)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(previous "")
  foreach(byte ${bytes})
    if(byte STREQUAL "0a" AND NOT previous STREQUAL "0d")
      message(FATAL_ERROR "ovhost ${ARGS}: a line does not end in CR LF:\n${output}")
    endif()
    set(previous ${byte})
  endforeach()
endif()
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "ovhost ${ARGS}: output differs from ${EXPECTED}\n--- got:\n${output}"
                      "--- expected:\n${expected}")
endif()
