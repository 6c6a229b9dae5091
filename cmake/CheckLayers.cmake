# The layer check: cmake -DSRC=<src folder> -DMANIFEST=<layers.cmake> -P CheckLayers.cmake
# Reads every #include of the .cpp and .h files under SRC, "folder/…" and <folder/…> alike (an angle-bracket
# include whose first folder is no folder of src is a system or library header), and fails, naming each
# offending line, when a folder includes a folder placed after it in the layer order, or one that none of its
# targets declares, or when a file is included through a macro, which no reader of the file can follow.
# It also holds every source file to a size a reader can keep in mind: one over RASP_LONG_FILE lines must say
# in its opening comment why it is "one file because" of what. The manifest (written by rasp_write_layer_manifest at configure time) gives the order
# (RASP_LAYERS), the folders that hold targets (RASP_FOLDERS) and what each declares (RASP_DECLARED_<folder>).
# A folder of platform/ is a folder of its own for what it declares; all of them stand first in the order.
cmake_minimum_required(VERSION 3.25)
if(NOT SRC OR NOT MANIFEST)
  message(FATAL_ERROR "usage: cmake -DSRC=<src> -DMANIFEST=<layers.cmake> -P CheckLayers.cmake")
endif()
include(${MANIFEST})

include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)

# A source file longer than this says in its opening comment why it stays one file.
set(RASP_LONG_FILE 1000)

# Whether the first folder of an include names a folder of src (the rest are system and library headers).
function(names_src_folder included out)
  string(REGEX REPLACE "/.*" "" top "${included}")
  list(FIND RASP_LAYERS ${top} rank)
  if(rank LESS 0)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(faults)
set(checked 0)
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.cpp ${SRC}/*.h)
list(SORT sources)
foreach(source ${sources})
  layer_folder(${source} folder)
  if(NOT folder IN_LIST RASP_FOLDERS)
    list(APPEND faults "src/${source}: its folder ${folder} builds no target the build knows")
    continue()
  endif()
  layer_rank(${folder} rank)
  # Counted from the text itself: file(STRINGS) would split a line at each ";".
  file(READ ${SRC}/${source} text)
  string(REGEX MATCHALL "\n" breaks "${text}")
  list(LENGTH breaks length)
  if(length GREATER RASP_LONG_FILE)
    # The opening comment: the lines of // before the first other line.
    string(REGEX MATCH "^([ \t]*//[^\n]*\n)+" opening "${text}")
    string(REGEX REPLACE "\n[ \t]*//[ \t]*" " " opening "${opening}")
    string(TOLOWER "${opening}" opening)
    if(NOT opening MATCHES "one file because")
      list(APPEND faults "src/${source}: ${length} lines, split it by what it does or say in its opening comment why it is one file (\"one file because …\")")
    endif()
  endif()
  file(STRINGS ${SRC}/${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"")
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<")
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" included "${line}")
      names_src_folder("${included}" ours)
      if(NOT ours)
        continue() # a system or library header
      endif()
    else()
      string(STRIP "${line}" line)
      list(APPEND faults "src/${source}: ${line} includes through a macro; name the file")
      continue()
    endif()
    if(NOT included MATCHES "/")
      continue() # beside the including file
    endif()
    math(EXPR checked "${checked} + 1")
    if(included MATCHES "^\\.\\./|/\\.\\./")
      list(APPEND faults "src/${source}: includes ${included} by a relative path; name it from src")
      continue()
    endif()
    layer_folder(${included} used)
    if(used STREQUAL folder)
      continue()
    endif()
    layer_rank(${used} used_rank)
    if(used_rank LESS 0)
      list(APPEND faults "src/${source}: includes ${included}, from ${used}, a folder outside the layer order")
    elseif(used_rank GREATER rank)
      list(APPEND faults "src/${source}: includes ${included}, but ${used} stands after ${folder} in the layer order")
    elseif(NOT used IN_LIST RASP_DECLARED_${folder})
      list(APPEND faults "src/${source}: includes ${included}, but ${folder} does not declare ${used} in its CMakeLists.txt")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} fault(s) in the source tree (the layer order: ${RASP_LAYERS}):\n  ${text}")
endif()
message(STATUS "layers hold: ${checked} includes that name a folder checked in ${SRC}")
