# Runs one golden case of a tool and compares what it did with what it should.
#
#   cmake -DPROGRAM=<tool> -DCASE=<case dir> -DWORK=<scratch dir> [-DUPDATE=1] -P RunGolden.cmake
#
# A case directory holds:
#   about            one line saying what the case shows
#   args             the command-line arguments, one per line (passed as they
#                    are, without a shell: "*.doc" reaches the tool unexpanded)
#   input/           files copied into the working directory before the run
#   expected/stdout  the exact console output
#   expected/status  the exit status
#   expected/files/  files that must exist afterwards with exactly this content
#   absent           optional: names of files that must not exist afterwards
# With UPDATE set (or ZQ_UPDATE_GOLDEN in the environment) the expected
# console output, status and listed files are rewritten from this run.

foreach(var PROGRAM CASE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunGolden: ${var} is not set")
  endif()
endforeach()
if(DEFINED ENV{ZQ_UPDATE_GOLDEN})
  set(UPDATE 1)
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(EXISTS "${CASE}/input")
  file(COPY "${CASE}/input/" DESTINATION "${WORK}")
endif()

set(arguments "")
if(EXISTS "${CASE}/args")
  file(STRINGS "${CASE}/args" arguments)
endif()

execute_process(
  COMMAND "${PROGRAM}" ${arguments}
  WORKING_DIRECTORY "${WORK}"
  OUTPUT_VARIABLE actual_stdout
  ERROR_VARIABLE actual_stderr
  RESULT_VARIABLE actual_status
  TIMEOUT 60)

set(failures "")

if(UPDATE)
  file(MAKE_DIRECTORY "${CASE}/expected")
  file(WRITE "${CASE}/expected/stdout" "${actual_stdout}")
  file(WRITE "${CASE}/expected/status" "${actual_status}\n")
else()
  file(READ "${CASE}/expected/stdout" expected_stdout)
  if(NOT actual_stdout STREQUAL expected_stdout)
    file(WRITE "${WORK}.stdout" "${actual_stdout}")
    list(APPEND failures "console output differs:\n  diff ${CASE}/expected/stdout ${WORK}.stdout")
  endif()
  file(STRINGS "${CASE}/expected/status" expected_status LIMIT_COUNT 1)
  if(NOT actual_status STREQUAL expected_status)
    list(APPEND failures "exit status ${actual_status}, expected ${expected_status}")
  endif()
endif()
if(NOT actual_stderr STREQUAL "")
  list(APPEND failures "unexpected output on standard error:\n${actual_stderr}")
endif()

if(EXISTS "${CASE}/expected/files")
  file(GLOB_RECURSE expected_files RELATIVE "${CASE}/expected/files" "${CASE}/expected/files/*")
  foreach(name IN LISTS expected_files)
    if(NOT EXISTS "${WORK}/${name}")
      list(APPEND failures "missing output file ${name}")
    elseif(UPDATE)
      configure_file("${WORK}/${name}" "${CASE}/expected/files/${name}" COPYONLY)
    else()
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                      "${CASE}/expected/files/${name}" "${WORK}/${name}"
                      RESULT_VARIABLE differs)
      if(differs)
        list(APPEND failures "output file differs:\n  diff ${CASE}/expected/files/${name} ${WORK}/${name}")
      endif()
    endif()
  endforeach()
endif()

if(EXISTS "${CASE}/absent")
  file(STRINGS "${CASE}/absent" absent_files)
  foreach(name IN LISTS absent_files)
    if(EXISTS "${WORK}/${name}")
      list(APPEND failures "file ${name} should not exist")
    endif()
  endforeach()
endif()

if(failures)
  string(REPLACE ";" "\n" text "${failures}")
  message(FATAL_ERROR "${text}")
endif()
