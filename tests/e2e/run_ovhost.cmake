# Runs ovhost with ARGS (a ;-list) and compares its standard output with EXPECTED (a UTF-8 file
# with LF line breaks; without it only the exit status is checked). With CRLF set, every line of
# the output must end in CR LF. STATUS is the exit status wanted (0 unless set).
#   cmake -DOVHOST=... -DARGS=... [-DEXPECTED=...] -DOUTPUT=file [-DCRLF=ON] [-DSTATUS=n]
#         -P run_ovhost.cmake
# With ROOT set, the run gets that fresh platform root holding a copy of the staged AppData/
# (the resource databases), the page templates (formats/) and the bank's seed from STAGE; the example configuration puts the
# client directories and the bank's state under it.
if(ROOT)
  file(REMOVE_RECURSE ${ROOT})
  file(MAKE_DIRECTORY ${ROOT}/Bank)
  file(COPY ${STAGE}/AppData ${STAGE}/formats DESTINATION ${ROOT})
  file(COPY ${STAGE}/Bank/seed.sql DESTINATION ${ROOT}/Bank)
  # The example client's files (the beneficiary file in Client/Data).
  if(EXISTS ${STAGE}/examples/Client)
    file(COPY ${STAGE}/examples/Client DESTINATION ${ROOT})
  endif()
  set(ENV{OV_PLATFORM_ROOT} ${ROOT})
endif()
if(NOT DEFINED STATUS OR STATUS STREQUAL "")
  set(STATUS 0)
endif()
# The output goes through a file: execute_process would turn CR LF into LF in a variable.
execute_process(COMMAND ${OVHOST} ${ARGS}
  INPUT_FILE /dev/null OUTPUT_FILE ${OUTPUT} ERROR_VARIABLE errors RESULT_VARIABLE status)
file(READ ${OUTPUT} output)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "ovhost ${ARGS} exited with ${status} (wanted ${STATUS})\n${errors}\n${output}")
endif()
if(PDF_TEXT)
  string(REGEX MATCHALL "print: [^\n]*\\.pdf" printed "${output}")
  if(NOT printed)
    message(FATAL_ERROR "ovhost ${ARGS}: no PDF printed\n${output}")
  endif()
  foreach(line ${printed})
    string(SUBSTRING "${line}" 7 -1 pdf)
    file(READ ${pdf} magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "25504446")  # "%PDF"
      message(FATAL_ERROR "${pdf} is not a PDF")
    endif()
    execute_process(COMMAND pdftotext ${pdf} - OUTPUT_VARIABLE text RESULT_VARIABLE pdf_status)
    string(FIND "${text}" "${PDF_TEXT}" at)
    if(NOT pdf_status EQUAL 0 OR at EQUAL -1)
      message(FATAL_ERROR "${pdf} does not hold \"${PDF_TEXT}\":\n${text}")
    endif()
  endforeach()
endif()
if(NOT EXPECTED)
  return()
endif()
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
