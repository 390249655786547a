# The layers hold in the build: each folder stands on a layer, and names the folders below
# it that its files may include from; a file that includes from any other folder, or a
# folder that names one on its own layer or above, fails the configuration, not a later
# review. Include paths name their folder ("platform/replay/format.h"), so one include root
# serves every target while the arrows still point only down. Only a folder marked QT may
# include Qt's headers: the model and the game build for platforms that have no Qt.

# Sets the layers, lowest first; folders that share a layer are quoted together
# ("ball hoop board screens"): they may not include each other.
function(orvanta_layers)
  set(rank 0)
  foreach(layer IN LISTS ARGN)
    separate_arguments(folders UNIX_COMMAND "${layer}")
    foreach(folder IN LISTS folders)
      set_property(GLOBAL PROPERTY orvanta_layer_rank_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
endfunction()

function(orvanta_layer_rank folder result)
  get_property(rank GLOBAL PROPERTY orvanta_layer_rank_${folder})
  if(rank STREQUAL "")
    message(FATAL_ERROR "${folder}/ stands on no layer: add it to orvanta_layers()")
  endif()
  set(${result} ${rank} PARENT_SCOPE)
endfunction()

function(orvanta_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 layer "QT" "" "MAY_INCLUDE")
  orvanta_layer_rank(${folder} own)
  foreach(below IN LISTS layer_MAY_INCLUDE)
    orvanta_layer_rank(${below} rank)
    if(NOT rank LESS own)
      message(FATAL_ERROR "${folder}/ may not include from ${below}/: it is not below it")
    endif()
  endforeach()
  file(GLOB sources ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} qt_includes REGEX "^#include <Q")
    if(qt_includes AND NOT layer_QT)
      list(GET qt_includes 0 first)
      message(FATAL_ERROR "${source}: ${first}, but ${folder}/ builds without Qt")
    endif()
    file(STRINGS ${source} includes REGEX "^#include \"[^\"]+\"")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" path "${include}")
      get_filename_component(from "${path}" DIRECTORY)
      if(NOT from STREQUAL folder AND NOT from IN_LIST layer_MAY_INCLUDE)
        message(FATAL_ERROR "${source} includes ${path}, but ${folder}/ may include only "
          "from itself and: ${layer_MAY_INCLUDE}")
      endif()
    endforeach()
  endforeach()
endfunction()
