# zq_add_golden_tests(<program target> <directory of cases>)
# Registers one CTest test per case folder (see RunGolden.cmake for its layout).
function(zq_add_golden_tests program dir)
  file(GLOB cases LIST_DIRECTORIES true RELATIVE "${dir}" "${dir}/*")
  foreach(case IN LISTS cases)
    if(IS_DIRECTORY "${dir}/${case}" AND EXISTS "${dir}/${case}/expected")
      add_test(NAME ${program}.golden.${case}
               COMMAND ${CMAKE_COMMAND}
                       -DPROGRAM=$<TARGET_FILE:${program}>
                       -DCASE=${dir}/${case}
                       -DWORK=${CMAKE_CURRENT_BINARY_DIR}/golden/${case}
                       -P ${PROJECT_SOURCE_DIR}/cmake/RunGolden.cmake)
    endif()
  endforeach()
endfunction()
