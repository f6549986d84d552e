# ov_add_test(NAME name SOURCES a.cc b.cc LIBS lib...)
# One GoogleTest binary per library; tests are registered with CTest by discovery, so a failing case
# is named on its own. Module-side tests are compiled with the module's narrow charset (GBK) so that
# Chinese literals in tests compare equal to the module's own texts.
function(ov_add_test)
  cmake_parse_arguments(T "GBK" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(T_GBK)
    target_compile_options(${T_NAME} PRIVATE -fexec-charset=GBK)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "OV_STAGE_DIR=${OV_STAGE_DIR};OV_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
