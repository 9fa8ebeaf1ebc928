# Converts the example project with panelgen and checks that every generated
# header and source compiles against the stand-in window library.
#
#   cmake -DPROGRAM=<panelgen> -DCOMPILER=<c++> -DMODE=coordinates|resource
#         -DEXAMPLE=<examples/dialogs> -DSHARE=<templates> -DSTANDIN=<stand-in dir>
#         -DWORK=<scratch dir> -P CompileGenerated.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/lib")
file(COPY "${EXAMPLE}/example.dlg" "${EXAMPLE}/resource.h" "${EXAMPLE}/colrbttn.h"
          "${SHARE}/dlgtmpl.h" "${SHARE}/dlgtmpl.cpp" DESTINATION "${WORK}")
# One header per window-library class, as the generated include lines name
# them, each taking the stand-in.
foreach(header dialog textbox editbox checkbox pushbttn radibttn listbox combobox scrollbr
               tristate button group inclgrp exclgrp multlist editline)
  file(WRITE "${WORK}/lib/${header}.h" "#include \"window.h\"\n")
endforeach()

set(options "")
if(MODE STREQUAL "resource")
  set(options -r)
endif()
execute_process(COMMAND "${PROGRAM}" ${options} example WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "panelgen failed (${status}):\n${output}${errors}")
endif()

file(GLOB generated RELATIVE "${WORK}" "${WORK}/*.h" "${WORK}/*.cpp")
list(REMOVE_ITEM generated dlgtmpl.h dlgtmpl.cpp resource.h colrbttn.h)
list(LENGTH generated count)
if(count LESS 4)
  message(FATAL_ERROR "expected two dialogs' headers and sources, found: ${generated}")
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
