# Runs ovhost several times in one fresh platform root (a copy of the staged AppData/, the page
# templates formats/ and the bank's seed from STAGE), as a person would run it one command after
# another. Every run must exit 0; the text of run n must hold each item of EXPECT<n> and none of
# ABSENT<n>, and no run's text may hold an item of ABSENT. Lists are given joined by "|".
#   cmake -DOVHOST=... -DROOT=dir -DSTAGE=dir -DSTEPS=n -DSTEP1=args... [-DEXPECT1=texts...]
#         [-DABSENT1=texts...] [-DABSENT=texts...] -DOUTPUT=prefix -P run_ovhost_steps.cmake
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/Bank)
file(COPY ${STAGE}/AppData ${STAGE}/formats DESTINATION ${ROOT})
file(COPY ${STAGE}/Bank/seed.sql DESTINATION ${ROOT}/Bank)
# The example client's files (the beneficiary file in Client/Data).
if(EXISTS ${STAGE}/examples/Client)
  file(COPY ${STAGE}/examples/Client DESTINATION ${ROOT})
endif()
set(ENV{OV_PLATFORM_ROOT} ${ROOT})
string(REPLACE "|" ";" ABSENT "${ABSENT}")
foreach(n RANGE 1 ${STEPS})
  foreach(list STEP EXPECT ABSENT)
    string(REPLACE "|" ";" ${list}${n} "${${list}${n}}")
  endforeach()
  execute_process(COMMAND ${OVHOST} ${STEP${n}}
    INPUT_FILE /dev/null OUTPUT_FILE ${OUTPUT}.${n}.out ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  file(READ ${OUTPUT}.${n}.out output)
  set(text "${output}${errors}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${n}: ovhost ${STEP${n}} exited with ${status}\n${text}")
  endif()
  foreach(wanted ${EXPECT${n}})
    string(FIND "${text}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "run ${n}: ovhost ${STEP${n}} did not print \"${wanted}\"\n${text}")
    endif()
  endforeach()
  foreach(unwanted ${ABSENT} ${ABSENT${n}})
    string(FIND "${text}" "${unwanted}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "run ${n}: ovhost ${STEP${n}} printed \"${unwanted}\"\n${text}")
    endif()
  endforeach()
endforeach()
