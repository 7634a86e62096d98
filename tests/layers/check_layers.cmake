# Keeps the layers as the README lists them: a folder includes and links only
# itself and the folders its row allows, so that arrows point down. A
# program's main (a file with `int main(`, a target made by add_executable)
# may also use what MAINS_MAY_USE names: it chooses the console and hands it
# to the platform. A folder's tests/ sit above everything and are not checked.
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# folder -> the other folders it may use ("*": any)
set(LAYER_platform "")
set(LAYER_render   platform)
set(LAYER_console  platform render)
set(LAYER_screen   platform)
set(LAYER_disk     platform)
set(LAYER_viewer   platform screen)
set(LAYER_tools    platform render screen viewer)
set(LAYER_pictures platform tools)
set(LAYER_magazine tools)
set(LAYER_sections platform screen disk pictures)
set(LAYER_shell    platform screen disk pictures sections)
set(LAYER_server   platform)
set(LAYER_tests    *)
set(LAYER_fuzz     *)
set(LAYER_bench    *)
set(LAYERS platform render console screen disk viewer tools pictures magazine sections shell
    server tests fuzz bench)
set(MAINS_MAY_USE console)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(faults "")

# True when `used` (a folder) is allowed to `folder`; `main` is whether the
# user is a program's main.
function(layer_allows folder used main result)
  set(allowed ${LAYER_${folder}})
  if(main)
    list(APPEND allowed ${MAINS_MAY_USE})
  endif()
  if(used STREQUAL folder OR "*" IN_LIST allowed OR used IN_LIST allowed)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Every folder of the tree's first level must have a row, so that a new one
# is placed in the layers on purpose.
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(top ${tops})
  if(IS_DIRECTORY ${SOURCE_DIR}/${top} AND NOT top MATCHES "^(\\.|build|deps$)"
     AND NOT top IN_LIST LAYERS)
    list(APPEND faults "${top}/ has no row in the layer table of ${CMAKE_CURRENT_LIST_FILE}")
  endif()
endforeach()

# Which folder makes each library target, and which targets are programs.
set(programs "")
file(GLOB_RECURSE build_files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/*/CMakeLists.txt ${SOURCE_DIR}/*/*.cmake)
list(FILTER build_files EXCLUDE REGEX "^(build|\\.)")
foreach(file ${build_files})
  string(REGEX MATCH "^[^/]+" folder ${file})
  file(READ ${SOURCE_DIR}/${file} text)
  string(REGEX MATCHALL "add_library\\([A-Za-z0-9_]+" made "${text}")
  foreach(entry ${made})
    string(REPLACE "add_library(" "" target ${entry})
    set(FOLDER_OF_${target} ${folder})
  endforeach()
  string(REGEX MATCHALL "add_executable\\([A-Za-z0-9_$\\{\\}]+" made "${text}")
  foreach(entry ${made})
    string(REPLACE "add_executable(" "" target ${entry})
    list(APPEND programs ${target})
  endforeach()
endforeach()

foreach(folder ${LAYERS})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    continue()
  endif()
  # The includes of the sources.
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  list(FILTER sources EXCLUDE REGEX "^[^/]+/tests/")
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include \"[a-z_]+/")
    file(STRINGS ${SOURCE_DIR}/${source} mains REGEX "^int main\\(")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" used "${line}")
      layer_allows(${folder} ${used} "${mains}" ok)
      if(NOT ok)
        list(APPEND faults "${source}: ${line} (${folder}/ may not use ${used}/)")
      endif()
    endforeach()
  endforeach()
  # The link lines of the build files.
  file(GLOB_RECURSE folder_build_files RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/CMakeLists.txt ${SOURCE_DIR}/${folder}/*.cmake)
  list(FILTER folder_build_files EXCLUDE REGEX "^[^/]+/tests/")
  foreach(file ${folder_build_files})
    file(READ ${SOURCE_DIR}/${file} text)
    string(REGEX MATCHALL "target_link_libraries\\([^)]*\\)" links "${text}")
    foreach(link ${links})
      string(REGEX REPLACE "target_link_libraries\\(|\\)" "" words "${link}")
      string(REGEX REPLACE "[ \t\r\n]+" ";" words "${words}")
      list(POP_FRONT words target)
      set(main FALSE)
      if(target IN_LIST programs)
        set(main TRUE)
      endif()
      foreach(word ${words})
        if(DEFINED FOLDER_OF_${word})
          layer_allows(${folder} ${FOLDER_OF_${word}} ${main} ok)
          if(NOT ok)
            list(APPEND faults "${file}: ${target} links ${word} (${folder}/ may not use ${FOLDER_OF_${word}}/)")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layers crossed upwards:\n  ${text}")
endif()
message(STATUS "Layers hold: every folder uses only the ones below it")
