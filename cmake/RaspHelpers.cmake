# rasp_library(<name> DIR <folder> [DEPS <targets>...])
# One static library per source folder; every .cpp/.h in the folder belongs to it,
# so adding a file needs no edit here.
function(rasp_library name)
  cmake_parse_arguments(A "" "DIR" "DEPS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_qt.h)
  set_property(GLOBAL APPEND PROPERTY RASP_LIBS ${name})
endfunction()

# rasp_test(<name> DIR <folder> DEPS <targets>...)
# One test program per folder of tests, run by CTest as one entry.
function(rasp_test name)
  cmake_parse_arguments(A "" "DIR" "DEPS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h)
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE rasp_testmain ${A_DEPS})
  target_precompile_headers(${name} REUSE_FROM rasp_testmain)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;RASP_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures"
    TIMEOUT 900)
endfunction()
