# The layering check itself, on small trees written here: it passes a tree that includes only
# downward and fails one that includes upward, across side-by-side folders, or that has two
# headers of one name. Run as: cmake -DCHECKER=<check_layers.cmake> -DWORK_DIR=<folder> -P ...

cmake_minimum_required(VERSION 3.25)

set(cases clean upward sideways duplicate engine_on_qt_side readme_in_order readme_out_of_order)
# Each case: lines "path|content" of the files of its tree, and whether the check must pass.
set(clean_files
  "lettering/Engine.h|#pragma once"
  "base/Context.h|#include \"Engine.h\""
  "controls/Grid.h|#include \"Context.h\""
  "fonteditor/Editor.cpp|#include \"Grid.h\"\n#include \"moc_Editor.cpp\""
  "shell/Main.cpp|#include \"Editor.h\"\n#include \"Grid.h\""
  "fonteditor/Editor.h|#pragma once")
set(clean_passes TRUE)
set(upward_files
  "base/Context.h|#pragma once"
  "shell/Pictures.h|#pragma once"
  "fonteditor/Editor.cpp|#include \"Context.h\"\n  #  include \"Pictures.h\"")
set(upward_passes FALSE)
set(sideways_files
  "chartable/Table.h|#pragma once"
  "fonteditor/Editor.cpp|#include \"Table.h\"")
set(sideways_passes FALSE)
set(duplicate_files
  "base/Common.h|#pragma once"
  "shell/Common.h|#pragma once")
set(duplicate_passes FALSE)
set(engine_on_qt_side_files
  "base/Context.h|#pragma once"
  "lettering/Engine.cpp|#include \"Context.h\"")
set(engine_on_qt_side_passes FALSE)
set(readme_rows_in_order
  "| `archive/` | a |\n| `lettering/` | b |\n| `exporting/` | x |\n| `base/` | c |\n| `document/` | d |\n"
  "| `controls/` | e |\n| `fonteditor/` | f |\n| `chartable/` | g |\n| `shell/` | h |\n"
  "| `tools/` | i |\n| `tests/` | j |")
string(CONCAT readme_in_order_text ${readme_rows_in_order})
set(readme_in_order_files "README.md|${readme_in_order_text}" "base/Context.h|#pragma once")
set(readme_in_order_passes TRUE)
string(REPLACE "| `base/` | c |\n| `document/` | d |" "| `document/` | d |\n| `base/` | c |"
       readme_out_of_order_text "${readme_in_order_text}")
set(readme_out_of_order_files "README.md|${readme_out_of_order_text}" "base/Context.h|#pragma once")
set(readme_out_of_order_passes FALSE)

set(wrong "")
foreach(case ${cases})
  set(tree ${WORK_DIR}/${case})
  file(REMOVE_RECURSE ${tree})
  foreach(entry IN LISTS ${case}_files)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} path)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${entry}" ${start} -1 content)
    string(REPLACE "\\n" "\n" content "${content}")
    file(WRITE ${tree}/${path} "${content}\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECKER}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(result EQUAL 0)
    set(passed TRUE)
  else()
    set(passed FALSE)
  endif()
  if(NOT passed STREQUAL ${case}_passes)
    string(APPEND wrong "  ${case}: expected pass=${${case}_passes}, got pass=${passed}\n${errors}\n")
  endif()
endforeach()

if(wrong)
  message(FATAL_ERROR "The layering check judged wrongly:\n${wrong}")
endif()
