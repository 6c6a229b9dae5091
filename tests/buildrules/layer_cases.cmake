# cmake -DSOURCE=<the project's source folder> -DCXX=<compiler> -DNINJA=<ninja> -DWORK=<scratch folder> -P layer_cases.cmake
# Builds a tiny project with the project's own layer check (cmake/LayerCheck.cmake) and plants in it, one at a time,
# the ways a folder can reach past the layer order, each time building it again and comparing what the build says
# with what it must say. Its folders, lowest first: low, side, high, top; high links low and top links high; each
# folder has a library with a function of its own (lowThing, …) and a file use.cpp that the cases rewrite. The program
# lowtest links low alone, so that a call upward that the check missed would show as the linker's "undefined
# reference" instead.
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE CXX NINJA WORK)
  if(NOT ${var})
    message(FATAL_ERROR "usage: cmake -DSOURCE=<source> -DCXX=<compiler> -DNINJA=<ninja> -DWORK=<scratch> -P layer_cases.cmake")
  endif()
endforeach()

set(root ${WORK}/project)
file(REMOVE_RECURSE ${WORK})
# In the texts below `'` stands for a double quote and `~` for a semicolon (which would split a text passed on).
function(plant path text)
  string(REPLACE "'" "\"" text "${text}")
  string(REPLACE "~" ";" text "${text}")
  file(WRITE ${root}/${path} "${text}\n")
endfunction()
plant(CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(layercases CXX)
set(CMAKE_CXX_STANDARD 20)
include(${SOURCE}/cmake/LayerCheck.cmake)
foreach(folder low side high top)
  add_subdirectory(src/\${folder})
endforeach()
add_executable(lowtest lowtest.cpp)
target_link_libraries(lowtest PRIVATE low)
rasp_layer_check(low side high top)")
foreach(folder low side high top)
  string(SUBSTRING ${folder} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${folder} 1 -1 rest)
  set(links "")
  if(folder STREQUAL "high")
    set(links "target_link_libraries(high PUBLIC low)\n")
  elseif(folder STREQUAL "top")
    set(links "target_link_libraries(top PUBLIC high)\n")
  endif()
  plant(src/${folder}/CMakeLists.txt "add_library(${folder} STATIC ${folder}.cpp ${folder}.h use.cpp)
target_include_directories(${folder} PUBLIC \${CMAKE_SOURCE_DIR}/src)
${links}rasp_folder_target(${folder})")
  plant(src/${folder}/${folder}.h "#pragma once\nint ${folder}Thing()~")
  plant(src/${folder}/${folder}.cpp "#include '${folder}/${folder}.h'\nint ${folder}Thing() { return 1~ }")
  plant(src/${folder}/use.cpp "int ${folder}Use() { return 0~ }")
endforeach()
plant(lowtest.cpp "int lowUse()~\nint main() { return lowUse()~ }")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${root} -B ${root}/build -G Ninja -DCMAKE_MAKE_PROGRAM=${NINJA}
                        -DCMAKE_CXX_COMPILER=${CXX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the scratch project does not configure:\n${out}${err}")
endif()

set(failures)
# layer_case(<name> EXPECT <"pass" | what the build must say> [LOW <text>] [HIGH <text>] [TOP <text>])
# Writes low/use.cpp, high/use.cpp and top/use.cpp (a function that calls nothing unless given) and builds. A case that must
# fail is built twice: a fault stops every build until it is mended, not only the first.
function(layer_case name)
  cmake_parse_arguments(A "" "EXPECT;LOW;HIGH;TOP" "" ${ARGN})
  if(NOT DEFINED A_LOW)
    set(A_LOW "int lowUse() { return 0~ }")
  endif()
  if(NOT DEFINED A_HIGH)
    set(A_HIGH "#include 'low/low.h'\nint highUse() { return lowThing()~ }")
  endif()
  if(NOT DEFINED A_TOP)
    set(A_TOP "int topUse() { return 0~ }")
  endif()
  plant(src/low/use.cpp "${A_LOW}")
  plant(src/top/use.cpp "${A_TOP}")
  plant(src/high/use.cpp "${A_HIGH}")
  set(rounds 1)
  if(NOT A_EXPECT STREQUAL "pass")
    set(rounds 2)
  endif()
  foreach(round RANGE 1 ${rounds})
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${root}/build -j 2
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(said "${out}${err}")
    if(A_EXPECT STREQUAL "pass")
      if(NOT rc EQUAL 0)
        set(failures ${failures} "${name}: the build must pass, it stopped with:\n${said}" PARENT_SCOPE)
      endif()
    elseif(rc EQUAL 0)
      set(failures ${failures} "${name} (build ${round}): the build must stop with \"${A_EXPECT}\", it passed" PARENT_SCOPE)
      return()
    else()
      string(FIND "${said}" "${A_EXPECT}" at)
      string(FIND "${said}" "undefined reference" linker)
      if(at LESS 0 OR linker GREATER -1)
        set(failures ${failures} "${name} (build ${round}): the build must stop with \"${A_EXPECT}\" and link nothing, it said:\n${said}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

set(upward "(src/high stands after low in the layer order: a lower folder reaches a higher one only through a hook")
layer_case(declared_lower EXPECT pass)
# A folder reaches what the folders it declares declare in turn.
layer_case(through_declared_folder EXPECT pass TOP "#include 'low/low.h'\nint topUse() { return lowThing()~ }")
layer_case(behind_block_comment EXPECT "src/low/use.cpp includes src/high/high.h ${upward}"
           LOW "/* the higher names */ #include 'high/high.h'\nint lowUse() { return 0~ }")
layer_case(dot_angle EXPECT "src/low/use.cpp includes src/high/high.h ${upward}"
           LOW "#include <./high/high.h>\nint lowUse() { return 0~ }")
layer_case(inside_multiline_comment EXPECT pass
           LOW "/* Once it read\n#include 'high/high.h'\n   and no longer does. */\nint lowUse() { return 0~ }")
layer_case(local_declaration
           EXPECT "src/low calls highThing(), defined in src/high, which stands after low in the layer order (a lower folder reaches a higher one only through a hook"
           LOW "int highThing()~\nint lowUse() { return highThing()~ }")
layer_case(plain_upward EXPECT "src/low/use.cpp includes src/high/high.h ${upward}"
           LOW "#include 'high/high.h'\nint lowUse() { return 0~ }")
layer_case(undeclared_include EXPECT "src/high/use.cpp includes src/side/side.h (high does not declare side in its CMakeLists.txt"
           HIGH "#include 'side/side.h'\nint highUse() { return 0~ }")
layer_case(undeclared_call EXPECT "src/high calls sideThing(), defined in src/side, but high does not declare side in its CMakeLists.txt"
           HIGH "int sideThing()~\nint highUse() { return sideThing()~ }")
# A source file over 1,000 lines says in its opening comment why it stays one file.
string(REPEAT "\n" 1000 filler)
layer_case(long_without_reason EXPECT "The file-length rule: src/low/use.cpp has 1002 lines, more than 1000; split it by what it does"
           LOW "// Many small routines.\n${filler}int lowUse() { return 0~ }")
layer_case(long_with_reason EXPECT pass
           LOW "// It stays one file because its routines\n// share one state.\n${filler}int lowUse() { return 0~ }")

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "every layer case gave its verdict")
