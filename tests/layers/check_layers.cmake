# Checks that every folder of the program includes only headers of its own layer or of the layers
# below it, and that no two headers of the repository share a name (an include by name must find
# one file only). Run as: cmake -DSOURCE_DIR=<repository> -P check_layers.cmake
# Exits with an error listing every offending include.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# The layers from the bottom up; a folder may include its own headers and those of the folders
# it lists. fonteditor/ and chartable/ stand side by side and do not include each other;
# tools/ sits on the engine and the exporters.
set(LAYER_FOLDERS archive lettering exporting base document controls fonteditor chartable shell tools)
set(ALLOWED_archive archive)
set(ALLOWED_lettering lettering archive)
set(ALLOWED_exporting exporting lettering archive)
set(ALLOWED_base base exporting lettering archive)
set(ALLOWED_document document base exporting lettering archive)
set(ALLOWED_controls controls document base exporting lettering archive)
set(ALLOWED_fonteditor fonteditor controls document base exporting lettering archive)
set(ALLOWED_chartable chartable controls document base exporting lettering archive)
set(ALLOWED_shell shell fonteditor chartable controls document base exporting lettering archive)
set(ALLOWED_tools tools exporting lettering archive)

set(failures "")

# Every header of the repository by its file name (build folders left out).
file(GLOB_RECURSE all_headers LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp)
list(FILTER all_headers EXCLUDE REGEX "^(build[^/]*|\\.[^/]*)/")
foreach(header ${all_headers})
  get_filename_component(name ${header} NAME)
  string(MAKE_C_IDENTIFIER "${name}" key)
  if(DEFINED HEADER_${key})
    string(APPEND failures "  two headers named ${name}: ${HEADER_${key}} and ${header}\n")
  else()
    set(HEADER_${key} ${header})
  endif()
endforeach()

foreach(folder ${LAYER_FOLDERS})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    continue()
  endif()
  file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
      get_filename_component(name "${included}" NAME)
      string(MAKE_C_IDENTIFIER "${name}" key)
      # Headers the build generates (moc, resources) belong to no folder.
      if(NOT DEFINED HEADER_${key})
        continue()
      endif()
      string(REGEX REPLACE "/.*$" "" owner "${HEADER_${key}}")
      list(FIND LAYER_FOLDERS ${owner} owner_index)
      list(FIND ALLOWED_${folder} ${owner} allowed_index)
      if(owner_index LESS 0 OR allowed_index LESS 0)
        string(APPEND failures "  ${source} includes ${HEADER_${key}} (${owner}/ is not below ${folder}/)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# The README's layout table lists the same folders in the same order, so that it shows the layers.
if(EXISTS ${SOURCE_DIR}/README.md)
  file(STRINGS ${SOURCE_DIR}/README.md readme_rows REGEX "^\\| `[a-z]+/` \\|")
  set(readme_folders "")
  foreach(row ${readme_rows})
    string(REGEX REPLACE "^\\| `([a-z]+)/`.*$" "\\1" folder "${row}")
    if(folder IN_LIST LAYER_FOLDERS)
      list(APPEND readme_folders ${folder})
    endif()
  endforeach()
  if(NOT readme_folders STREQUAL LAYER_FOLDERS)
    string(APPEND failures "  README.md lists the folders as \"${readme_folders}\", the layers are \"${LAYER_FOLDERS}\"\n")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "Layering broken:\n${failures}")
endif()
message(STATUS "Layering holds")
