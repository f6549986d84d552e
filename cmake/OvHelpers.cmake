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

# ov_module_library(name [FORMS] SOURCES a.cc ... DEPS lib...)
# One layer of the module: a static library whose sources see the module's folders as include
# roots and whose narrow literals are GBK. Only a FORMS library may use the toolkit; every other
# module library is a routine layer and is checked by ov_check_module_layers().
function(ov_module_library name)
  cmake_parse_arguments(M "FORMS" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${OV_MODULE_SOURCE_DIR})
  target_compile_options(${name} PUBLIC -fexec-charset=GBK)
  target_link_libraries(${name} PUBLIC ovwin ${M_DEPS})
  if(M_FORMS)
    target_link_libraries(${name} PUBLIC ovtoolkit)
  else()
    set_property(TARGET ${name} PROPERTY OV_ROUTINE_LAYER ON)
  endif()
  set_property(GLOBAL APPEND PROPERTY OV_MODULE_LIBRARIES ${name})
endfunction()

# Collects the libraries `target` links, directly or through the libraries it links.
function(ov_collect_links target out)
  set(seen ${${out}})
  get_target_property(links ${target} LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  foreach(link IN LISTS links)
    if(TARGET ${link} AND NOT link IN_LIST seen)
      list(APPEND seen ${link})
      ov_collect_links(${link} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The layer rule of the module: a routine library never reaches the toolkit, not even through a
# library it links. Because the toolkit's include directory comes only with the toolkit target,
# a routine source that includes a toolkit header does not compile either.
function(ov_check_module_layers)
  get_property(libraries GLOBAL PROPERTY OV_MODULE_LIBRARIES)
  foreach(library IN LISTS libraries)
    get_target_property(routine ${library} OV_ROUTINE_LAYER)
    if(NOT routine)
      continue()
    endif()
    set(reached "")
    ov_collect_links(${library} reached)
    if(ovtoolkit IN_LIST reached)
      message(FATAL_ERROR "${library} is a routine layer of the module but reaches the toolkit "
                          "through the libraries it links (${reached}); forms go in a FORMS library")
    endif()
  endforeach()
endfunction()
