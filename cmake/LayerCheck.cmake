# The layer check, run by the build on what the compiler and the linker saw (the checker is tools/layercheck.cpp).
# Each target of a folder of src is checked once it is built: the headers of src its objects opened, by the
# compiler's own dependency lists in Ninja's log, whatever the spelling of the include; the symbols its static
# library leaves undefined that another folder's library defines, so that a call declared where it is made, with
# no include, is found too; and the size of its source files. A fault stops the build before anything that links
# the folders is linked, naming the rule it breaks. A no-op build runs nothing; a changed file re-checks the target
# it belongs to, and the others only when a library's set of definitions changed.

# rasp_folder_target(<target>...)
# Names the targets built from the current source folder, so that the layer check knows which folder each
# linked library stands for. rasp_library does it for its own; other targets of src (the program, a loadable
# module) call it themselves.
function(rasp_folder_target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(target ${ARGN})
    set_property(GLOBAL APPEND PROPERTY RASP_FOLDER_TARGETS ${target})
    set_property(GLOBAL PROPERTY RASP_FOLDER_OF_${target} ${folder})
  endforeach()
endfunction()

# The targets under `dir` and its subfolders, into `out`.
function(rasp_targets_under dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    rasp_targets_under(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Whether `target` links, directly or through the libraries it links, a static library of a folder of src.
function(rasp_links_folder_library target out)
  set(seen)
  set(queue ${target})
  set(result FALSE)
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_property(folder GLOBAL PROPERTY RASP_FOLDER_OF_${current})
    get_target_property(type ${current} TYPE)
    if(folder AND type STREQUAL "STATIC_LIBRARY" AND NOT current STREQUAL target)
      set(result TRUE)
      break()
    endif()
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# rasp_layer_check(<layers>...)
# Called once by the root CMakeLists.txt after every target is declared, with the folders of src lowest first.
# Writes the manifest (the order, and the folders each folder declares: those of the libraries its targets link
# directly and those named in a target's RASP_USES property, for a target that compiles another folder's sources
# without linking its library), adds a check after each folder target, and makes every program that links a
# folder's library wait for all the checks.
function(rasp_layer_check)
  if(NOT CMAKE_GENERATOR MATCHES "Ninja")
    message(FATAL_ERROR "The layer check reads the compiler's dependency lists from Ninja's log: configure with -G Ninja")
  endif()
  if(NOT TARGET layercheck)
    add_executable(layercheck ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tools/layercheck.cpp)
    # A tool of the build: nothing for moc, and kept out of the program folder.
    set_target_properties(layercheck PROPERTIES AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/layers)
  file(MAKE_DIRECTORY ${dir})
  set(manifest ${dir}/layers.txt)

  get_property(targets GLOBAL PROPERTY RASP_FOLDER_TARGETS)
  set(folders)
  foreach(target ${targets})
    get_property(folder GLOBAL PROPERTY RASP_FOLDER_OF_${target})
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(JOIN ARGN " " order)
  set(text "order ${order}\n")
  foreach(folder ${folders})
    set(declared)
    foreach(target ${targets})
      get_property(owner GLOBAL PROPERTY RASP_FOLDER_OF_${target})
      if(NOT owner STREQUAL folder)
        continue()
      endif()
      get_target_property(links ${target} LINK_LIBRARIES)
      foreach(link ${links})
        get_property(linked GLOBAL PROPERTY RASP_FOLDER_OF_${link})
        if(linked)
          list(APPEND declared ${linked})
        endif()
      endforeach()
      get_target_property(uses ${target} RASP_USES)
      if(uses)
        list(APPEND declared ${uses})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES declared)
    list(JOIN declared " " declared)
    string(APPEND text "declares ${folder} ${declared}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${manifest} CONTENT "${text}" @ONLY)

  # The definitions of each folder's static library, each list rewritten only when it changes.
  set(static_targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND static_targets ${target})
      get_property(folder GLOBAL PROPERTY RASP_FOLDER_OF_${target})
      add_custom_command(
        OUTPUT ${dir}/${target}.defines
        COMMAND layercheck defines ${CMAKE_NM} $<TARGET_FILE:${target}> ${dir}/${target}.defines
        DEPENDS layercheck ${target}
        COMMENT "Listing what src/${folder} (${target}) defines"
        VERBATIM)
    endif()
  endforeach()

  set(stamps)
  foreach(target ${targets})
    get_property(folder GLOBAL PROPERTY RASP_FOLDER_OF_${target})
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(own_sources)
    set(source_lines "")
    foreach(source ${sources})
      if(source MATCHES "\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE source)
      if(source MATCHES "^${CMAKE_SOURCE_DIR}/src/")
        list(APPEND own_sources ${source})
        string(APPEND source_lines "source ${source}\n")
      endif()
    endforeach()
    set(settings "folder ${folder}\nsrc ${CMAKE_SOURCE_DIR}/src\nbuild ${CMAKE_BINARY_DIR}\n")
    string(APPEND settings "deps ${CMAKE_BINARY_DIR}/.ninja_deps\nmanifest ${manifest}\nnm ${CMAKE_NM}\n")
    string(APPEND settings "stamp ${dir}/${target}.checked\n")
    string(APPEND settings "object $<JOIN:$<TARGET_OBJECTS:${target}>,\nobject >\n${source_lines}")
    if(type STREQUAL "STATIC_LIBRARY")
      # The library is read against the other folders' definitions (a call within the folder is no fault), so that
      # a call upward is named by where it is defined, and the check need not wait for its own folder's list.
      string(APPEND settings "library $<TARGET_FILE:${target}>\n")
      set(built ${target})
      foreach(other ${static_targets})
        get_property(other_folder GLOBAL PROPERTY RASP_FOLDER_OF_${other})
        if(NOT other_folder STREQUAL folder)
          string(APPEND settings "defines ${other_folder} ${dir}/${other}.defines\n")
          list(APPEND built ${dir}/${other}.defines)
        endif()
      endforeach()
    else()
      # A program or a module is checked on its objects alone, so that its own link may wait for the checks.
      set(built $<TARGET_OBJECTS:${target}>)
    endif()
    file(GENERATE OUTPUT ${dir}/${target}.settings CONTENT "${settings}")
    add_custom_command(
      OUTPUT ${dir}/${target}.checked
      COMMAND layercheck check ${dir}/${target}.settings
      DEPENDS layercheck ${dir}/${target}.settings ${manifest} ${built} ${own_sources}
      COMMENT "Checking the layer order of src/${folder} (${target})"
      VERBATIM)
    list(APPEND stamps ${dir}/${target}.checked)
  endforeach()
  add_custom_target(layer_check ALL DEPENDS ${stamps})

  # Nothing that links the folders' libraries is linked while a check fails: the fault is told by its rule, not
  # by a linker's "undefined reference".
  rasp_targets_under(${CMAKE_SOURCE_DIR} all)
  foreach(target ${all})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$" OR target STREQUAL "layercheck")
      continue()
    endif()
    rasp_links_folder_library(${target} links)
    if(links)
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${stamps})
    endif()
  endforeach()
endfunction()
