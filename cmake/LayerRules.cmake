# The rules of the layer order, shared by the check of the include lines (CheckLayers.cmake) and the check of what
# the compiler and the linker saw (CheckBuiltLayers.cmake). The manifest (RASP_LAYERS, RASP_FOLDERS,
# RASP_DECLARED_<folder>) is included before this file.

# The folder a path under src belongs to: platform/<service>, or its first component.
function(layer_folder path out)
  string(REGEX MATCH "^platform/[^/]+/" sub "${path}")
  if(sub)
    string(REGEX REPLACE "/$" "" folder "${sub}")
  else()
    string(REGEX REPLACE "/.*" "" folder "${path}")
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# The place of a folder in the layer order, -1 when it has none.
function(layer_rank folder out)
  string(REGEX REPLACE "/.*" "" top "${folder}")
  list(FIND RASP_LAYERS ${top} rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# What keeps `folder` from using `used` (a header or a symbol of it), empty when it may: the rule broken, in words.
function(layer_refusal folder used out)
  set(why "")
  if(NOT used STREQUAL folder)
    layer_rank(${folder} rank)
    layer_rank(${used} used_rank)
    if(used_rank LESS 0)
      set(why "${used} is a folder outside the layer order")
    elseif(used_rank GREATER rank)
      set(why "${used} stands after ${folder} in the layer order")
    elseif(NOT used IN_LIST RASP_DECLARED_${folder})
      set(why "${folder} does not declare ${used} in its CMakeLists.txt")
    endif()
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()
