# cmake -DCHECKER=<CheckLayers.cmake> -DWORK=<scratch folder> -P layer_cases.cmake
# Runs the layer check on small source trees of two folders, low before high, and two platform services,
# each tree with one kind of include, and compares its verdict with the expected one.
cmake_minimum_required(VERSION 3.25)

set(failures)

# The manifest of a case's tree: the layer order platform, low, high, the folders that build, and what each declares
# ("<folder>=<folder>" pairs).
function(write_manifest root folders declares)
  set(manifest "set(RASP_LAYERS \"platform;low;high\")\nset(RASP_FOLDERS \"${folders}\")\n")
  foreach(pair ${declares})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 folder)
    list(GET pair 1 declared)
    string(APPEND manifest "list(APPEND RASP_DECLARED_${folder} ${declared})\n")
  endforeach()
  file(WRITE ${root}/layers.cmake "${manifest}")
endfunction()

# The verdict of one case against its expectation, added to `failures` of the caller's caller; a macro, so that it
# reads the case's name, EXPECT, rc and err where it is written.
macro(judge_case)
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
endmacro()

# layer_case(<name> EXPECT <"pass" | text of the fault> [DECLARE <folder>=<folder>...] FILES <path> <line>...
#            [LONG <path> <opening comment>])
# Each file holds its one line; `'` in a line stands for a double quote. The LONG file holds its opening comment
# (one line; empty for none) and then as many code lines as make it one line longer than the limit.
function(layer_case name)
  cmake_parse_arguments(A "" "EXPECT" "DECLARE;FILES;LONG" ${ARGN})
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  write_manifest(${root} "platform/a;platform/b;low;high" "${A_DECLARE}")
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
  judge_case()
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

# built_case(<name> EXPECT <"pass" | text of the fault> [DECLARE <folder>=<folder>...] FILES <path> <text>...)
# A tree of two folders, low before high, each with a header and a function of its own (lowThing, highThing),
# compiled by the build's compiler into objects and one library a folder, then checked by what the compiler
# opened and what each library calls. In a text `'` stands for a double quote and `~` for a semicolon.
function(built_case name)
  cmake_parse_arguments(A "" "EXPECT" "DECLARE;FILES" ${ARGN})
  set(root ${WORK}/built/${name})
  file(REMOVE_RECURSE ${root})
  write_manifest(${root} "low;high" "${A_DECLARE}")
  file(WRITE ${root}/src/low/low.h "#pragma once\nint lowThing();\n")
  file(WRITE ${root}/src/low/low.cpp "#include 'low/low.h'\nint lowThing() { return 1; }\n")
  file(WRITE ${root}/src/high/high.h "#pragma once\nint highThing();\n")
  file(WRITE ${root}/src/high/high.cpp "#include 'high/high.h'\nint highThing() { return 2; }\n")
  foreach(f low/low.cpp high/high.cpp)
    file(READ ${root}/src/${f} text)
    string(REPLACE "'" "\"" text "${text}")
    file(WRITE ${root}/src/${f} "${text}")
  endforeach()
  list(LENGTH A_FILES n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET A_FILES ${i} path)
    list(GET A_FILES ${j} text)
    string(REPLACE "'" "\"" text "${text}")
    string(REPLACE "~" ";" text "${text}")
    file(WRITE ${root}/src/${path} "${text}\n")
  endforeach()
  set(deps "")
  set(libraries "")
  foreach(folder low high)
    file(GLOB sources ${root}/src/${folder}/*.cpp)
    set(objects)
    foreach(source ${sources})
      get_filename_component(file ${source} NAME)
      set(object src/${folder}/CMakeFiles/${folder}.dir/${file}.o)
      file(MAKE_DIRECTORY ${root}/build/src/${folder}/CMakeFiles/${folder}.dir)
      execute_process(COMMAND ${CXX} -std=c++20 -I${root}/src -MD -MT ${object} -MF ${root}/build/${object}.d
                              -c ${source} -o ${root}/build/${object}
                      RESULT_VARIABLE rc ERROR_VARIABLE err)
      if(NOT rc EQUAL 0)
        set(failures ${failures} "${name}: ${source} does not compile:\n${err}" PARENT_SCOPE)
        return()
      endif()
      list(APPEND objects ${root}/build/${object})
      # The compiler's list, written as Ninja keeps it.
      file(READ ${root}/build/${object}.d made)
      string(REPLACE "\\\n" " " made "${made}")
      string(REGEX REPLACE "^[^:]+:" "" made "${made}")
      string(REGEX MATCHALL "[^ \t\n]+" read "${made}")
      string(APPEND deps "${object}: #deps 0, deps mtime 0 (VALID)\n")
      foreach(r ${read})
        string(APPEND deps "    ${r}\n")
      endforeach()
      string(APPEND deps "\n")
    endforeach()
    execute_process(COMMAND ${AR} rcs ${root}/build/lib${folder}.a ${objects})
    string(APPEND libraries "list(APPEND RASP_LIBRARIES \"${folder}=${root}/build/lib${folder}.a\")\n")
  endforeach()
  file(WRITE ${root}/build/deps.txt "${deps}")
  file(WRITE ${root}/build/libraries.cmake "${libraries}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${root}/src -DMANIFEST=${root}/layers.cmake -DDEPS=${root}/build/deps.txt
                          -DLIBRARIES=${root}/build/libraries.cmake -DNM=${NM} -DCXXFILT=${CXXFILT} -P ${BUILT_CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  judge_case()
endfunction()

if(BUILT_CHECKER)
  built_case(built_declared_lower EXPECT pass DECLARE high=low
             FILES high/use.cpp "#include 'low/low.h'\nint highUse() { return lowThing()~ }")
  # Three spellings the include lines hide from a reader of text, and a call with no include at all.
  built_case(built_behind_block_comment EXPECT "(src/low) opened src/high/high.h, but high stands after low"
             FILES low/use.cpp "/* the higher names */ #include 'high/high.h'\nint lowUse() { return highThing()~ }")
  built_case(built_dot_angle EXPECT "(src/low) opened src/high/high.h, but high stands after low"
             FILES low/use.cpp "#include <./high/high.h>\nint lowUse() { return highThing()~ }")
  built_case(built_split_line EXPECT "(src/low) opened src/high/high.h, but high stands after low"
             FILES low/use.cpp "#include \\\n'high/high.h'\nint lowUse() { return highThing()~ }")
  built_case(built_local_declaration
             EXPECT "src/low calls highThing(), defined in src/high, but high stands after low in the layer order: a lower folder reaches a higher one only through a hook"
             FILES low/use.cpp "int highThing()~\nint lowUse() { return highThing()~ }")
  built_case(built_undeclared_call EXPECT "src/high calls lowThing(), defined in src/low, but high does not declare low in its CMakeLists.txt: a folder calls only the folders it links"
             FILES high/use.cpp "int lowThing()~\nint highUse() { return lowThing()~ }")
endif()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "every layer case gave its verdict")
