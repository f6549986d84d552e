# ov_add_test(NAME name [GBK] SOURCES a.cc b.cc LIBS lib...)
# One GoogleTest binary per library; tests are registered with CTest by discovery, so a failing case
# is named on its own. The shared main (tests/main) points the suites at the staged installation.
# GBK compiles narrow literals to GBK, so Chinese literals in tests compare equal to the module's.
function(ov_add_test)
  cmake_parse_arguments(T "GBK" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ov_gtest_main GTest::gtest GTest::gmock)
  if(T_GBK)
    target_compile_options(${T_NAME} PRIVATE -fexec-charset=GBK)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${T_NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()
