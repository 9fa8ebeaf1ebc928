# Converts a dialog script with panelgen and checks that every generated
# header and source compiles against the stand-in window library.
#
#   cmake -DPROGRAM=<panelgen> -DCOMPILER=<c++> -DMODE=coordinates|resource
#         -DSCRIPT=<script.dlg> -DHEADERS=<headers the code includes, ;-separated>
#         -DDIALOGS=<dialogs in the script> -DSHARE=<templates> -DSTANDIN=<stand-in dir>
#         -DWORK=<scratch dir> -P CompileGenerated.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/lib")
file(COPY "${SCRIPT}" ${HEADERS} "${SHARE}/dlgtmpl.h" "${SHARE}/dlgtmpl.cpp"
     DESTINATION "${WORK}")
get_filename_component(script_name "${SCRIPT}" NAME_WE)
set(copied dlgtmpl.h dlgtmpl.cpp)
foreach(header IN LISTS HEADERS)
  get_filename_component(name "${header}" NAME)
  list(APPEND copied "${name}")
endforeach()
# One header per window-library class, as the generated include lines name
# them, each taking the stand-in.
foreach(header dialog textbox editbox checkbox pushbttn radibttn listbox combobox scrollbr
               tristate button group inclgrp exclgrp multlist editline prgrssbr tabcntrl
               listview treeview slider updown richedit datepckr link icon cstmcntr)
  file(WRITE "${WORK}/lib/${header}.h" "#include \"window.h\"\n")
endforeach()

set(options "")
if(MODE STREQUAL "resource")
  set(options -r)
endif()
execute_process(COMMAND "${PROGRAM}" ${options} ${script_name} WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "panelgen failed (${status}):\n${output}${errors}")
endif()

file(GLOB generated RELATIVE "${WORK}" "${WORK}/*.h" "${WORK}/*.cpp")
list(REMOVE_ITEM generated ${copied})
list(LENGTH generated count)
math(EXPR wanted "2 * ${DIALOGS}")
if(count LESS wanted)
  message(FATAL_ERROR "expected ${DIALOGS} dialogs' headers and sources, found: ${generated}")
endif()
foreach(file IN LISTS generated)
  execute_process(COMMAND "${COMPILER}" -std=c++17 -fsyntax-only -Wall -Wextra -Werror
                          -x c++ -I "${WORK}" -I "${WORK}/lib" -I "${STANDIN}" "${file}"
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${file} does not compile:\n${output}${errors}")
  endif()
endforeach()
message(STATUS "compiled: ${generated}")
