# cmake -DCHECKER=<CheckLayers.cmake> -DWORK=<scratch folder> -P layer_cases.cmake
# Runs the layer check on small source trees of two folders, low before high, and two platform services,
# each tree with one kind of include, and compares its verdict with the expected one.
cmake_minimum_required(VERSION 3.25)

set(failures)

# layer_case(<name> EXPECT <"pass" | text of the fault> [DECLARE <folder>=<folder>...] FILES <path> <line>...
#            [LONG <path> <opening comment>])
# Each file holds its one line; `'` in a line stands for a double quote. The LONG file holds its opening comment
# (one line; empty for none) and then as many code lines as make it one line longer than the limit.
function(layer_case name)
  cmake_parse_arguments(A "" "EXPECT" "DECLARE;FILES;LONG" ${ARGN})
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  set(manifest "set(RASP_LAYERS \"platform;low;high\")\nset(RASP_FOLDERS \"platform/a;platform/b;low;high\")\n")
  foreach(pair ${A_DECLARE})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 folder)
    list(GET pair 1 declared)
    string(APPEND manifest "list(APPEND RASP_DECLARED_${folder} ${declared})\n")
  endforeach()
  file(WRITE ${root}/layers.cmake "${manifest}")
  file(WRITE ${root}/src/low/low.h "#pragma once\n")
  file(WRITE ${root}/src/high/high.h "#pragma once\n")
  if(A_FILES)
    list(LENGTH A_FILES n)
    math(EXPR last "${n} - 1")
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET A_FILES ${i} path)
      list(GET A_FILES ${j} line)
      string(REPLACE "'" "\"" line "${line}")
      file(WRITE ${root}/src/${path} "${line}\n")
    endforeach()
  endif()
  if(A_LONG)
    list(GET A_LONG 0 path)
    list(LENGTH A_LONG has_comment)
    set(body "")
    set(lines 0)
    if(has_comment GREATER 1)
      list(GET A_LONG 1 comment)
      string(APPEND body "${comment}\n")
      set(lines 1)
    endif()
    while(lines LESS 1001)
      string(APPEND body "int x${lines} = 0\;\n")
      math(EXPR lines "${lines} + 1")
    endwhile()
    file(WRITE ${root}/src/${path} "${body}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${root}/src -DMANIFEST=${root}/layers.cmake -P ${CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(A_EXPECT STREQUAL "pass")
    if(NOT rc EQUAL 0)
      set(failures ${failures} "${name}: expected to pass, failed with:\n${err}" PARENT_SCOPE)
    endif()
  elseif(rc EQUAL 0)
    set(failures ${failures} "${name}: expected \"${A_EXPECT}\", passed" PARENT_SCOPE)
  else()
    string(FIND "${err}" "${A_EXPECT}" at)
    if(at LESS 0)
      set(failures ${failures} "${name}: expected \"${A_EXPECT}\", failed with:\n${err}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

layer_case(declared_lower EXPECT pass DECLARE high=low
           FILES high/use.cpp "#include 'low/low.h'")
layer_case(own_folder_and_system EXPECT pass
           FILES low/a.cpp "#include 'low/low.h'" low/b.cpp "#include 'low.h'" low/c.cpp "#include <QString>")
layer_case(commented_out EXPECT pass
           FILES low/use.cpp "// #include 'high/high.h'")
layer_case(declared_service EXPECT pass DECLARE platform/a=platform/b
           FILES platform/a/use.cpp "#include 'platform/b/b.h'")
layer_case(upward EXPECT "src/low/use.cpp: includes high/high.h, but high stands after low" DECLARE low=high
           FILES low/use.cpp "#include 'high/high.h'")
layer_case(upward_spaced EXPECT "src/low/use.h: includes high/high.h, but high stands after low" DECLARE low=high
           FILES low/use.h "  #  include 'high/high.h'")
layer_case(service_uses_folder EXPECT "but low stands after platform/a" DECLARE platform/a=low
           FILES platform/a/use.cpp "#include 'low/low.h'")
layer_case(undeclared EXPECT "src/high/use.cpp: includes low/low.h, but high does not declare low"
           FILES high/use.cpp "#include 'low/low.h'")
layer_case(undeclared_service EXPECT "but platform/a does not declare platform/b" DECLARE platform/a=platform/c
           FILES platform/a/use.cpp "#include 'platform/b/b.h'")
layer_case(outside_order EXPECT "from other, a folder outside the layer order" DECLARE low=other
           FILES low/use.cpp "#include 'other/other.h'")
layer_case(relative EXPECT "includes ../low/low.h by a relative path" DECLARE high=low
           FILES high/use.cpp "#include '../low/low.h'")
layer_case(angle_upward EXPECT "src/low/use.cpp: includes high/high.h, but high stands after low" DECLARE low=high
           FILES low/use.cpp "#include <high/high.h>")
layer_case(angle_undeclared EXPECT "src/high/use.cpp: includes low/low.h, but high does not declare low"
           FILES high/use.cpp "#include <low/low.h>")
layer_case(angle_declared_and_library EXPECT pass DECLARE high=low
           FILES high/a.cpp "#include <low/low.h>" high/b.cpp "#include <openssl/evp.h>" high/c.cpp "#include <sys/stat.h>")
layer_case(through_macro EXPECT "src/low/use.cpp: #include LOW_HEADER includes through a macro"
           FILES low/use.cpp "#include LOW_HEADER")
layer_case(long_without_reason EXPECT "src/low/long.cpp: 1001 lines, split it by what it does"
           LONG low/long.cpp "")
layer_case(long_comment_without_reason EXPECT "src/low/long.cpp: 1001 lines, split it by what it does"
           LONG low/long.cpp "// Many small routines.")
layer_case(long_with_reason EXPECT pass
           LONG low/long.cpp "// It stays one file because its routines share one state.")
layer_case(no_target EXPECT "src/stray/use.cpp: its folder stray builds no target"
           FILES stray/use.cpp "#include <QString>")

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "every layer case gave its verdict")
