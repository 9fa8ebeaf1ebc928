# One build step of zq_class_archive(), run as `cmake -DSTEP=... -P`:
#
#   STEP=units        clvault over the units NAMES: with an ENVIRONMENT one
#                     documenting run `-d OPTIONS -e` (which archives as
#                     well), without one an archiving run and a documenting
#                     run `-d OPTIONS`; every archive and documentation file
#                     must be there afterwards.
#   STEP=environment  clvault's update of the environment NAME over the
#                     unit names of WORK/units.list; NAME.env and NAME.links
#                     (the lines without their times) are replaced only when
#                     their text changed. An environment that clvault would
#                     not take (a class listed twice) fails the step.
#   STEP=page         pagegen over the documentation files of WORK (those of
#                     WORK/units.list; no others are there) under the definitions DEFINITIONS; the page PAGE is
#                     replaced only when its text changed.
#
# PROGRAM is the tool, WORK the output folder. clvault runs in WORK/inputs,
# where the units' files are linked, so that it needs no search path. The
# tools' banners and unit names are not shown; any other line they print
# is. A tool that ends with a status other than 0 or leaves an output
# missing fails the step. No command line and no work of a step grows
# faster than the number of units.

cmake_minimum_required(VERSION 3.21)

foreach(var STEP PROGRAM WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ZqRunStep: ${var} is not set")
  endif()
endforeach()
# The inputs are in the folder clvault runs in; a search path of the user's
# could only find other files.
unset(ENV{BROWSE})
set(inputs "${WORK}/inputs")

# run(<folder> <names> <argument>...): runs PROGRAM in <folder>.
# It prints its banner (two lines and an empty one) and then, for each unit
# or file, its name on a line of its own followed by any messages. When the
# output holds more lines than names, the lines that are no name are shown;
# a status other than 0 (any unit or file the tool could not do) fails the
# step. <names> holds the names, one a line.
function(run folder names_text)
  execute_process(COMMAND "${PROGRAM}" ${ARGN}
                  WORKING_DIRECTORY "${folder}"
                  OUTPUT_VARIABLE output
                  ERROR_VARIABLE output
                  RESULT_VARIABLE status)
  string(REGEX REPLACE "^[^\n]*\n[^\n]*\n\n" "" body "${output}")
  # Lines counted in one pass each: every line becomes one character.
  string(REGEX REPLACE "[^\n]+" "x" shape "${body}")
  string(REPLACE "\n" "" shape "${shape}")
  string(LENGTH "${shape}" lines)
  string(REGEX REPLACE "[^\n]+" "x" shape "${names_text}")
  string(REPLACE "\n" "" shape "${shape}")
  string(LENGTH "${shape}" names)
  get_filename_component(tool "${PROGRAM}" NAME)
  if(lines GREATER names OR NOT status EQUAL 0)
    # The lines that are no name, in one pass over each list.
    string(REPLACE ";" "\\;" name_list "${names_text}")
    string(REPLACE "\n" ";" name_list "${name_list}")
    string(REPLACE ";" "\\;" shown "${body}")
    string(REPLACE "\n" ";" shown "${shown}")
    list(REMOVE_ITEM shown ${name_list} "")
    list(JOIN shown "\n" shown)
    string(REPLACE ";" " " arguments "${ARGN}")
    message(NOTICE "${tool} ${arguments}:\n${shown}\n")
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${tool} ended with status ${status}")
  endif()
endfunction()

# replace(<from> <to>): copies `from` over `to` unless their texts are equal,
# so that an unchanged output keeps its time.
function(replace from to)
  file(COPY_FILE "${from}" "${to}" ONLY_IF_DIFFERENT RESULT result)
  if(result)
    message(FATAL_ERROR "cannot copy ${from} to ${to}: ${result}")
  endif()
endfunction()

if(STEP STREQUAL "units")
  string(REPLACE ";" "\n" names_text "${NAMES}")
  if(ENVIRONMENT)
    # Documenting with the environment archives as well: the environment
    # step made sure that clvault takes the file for one.
    run("${inputs}" "${names_text}" -d ${OPTIONS} -o.. -e "../${ENVIRONMENT}" ${NAMES})
  else()
    run("${inputs}" "${names_text}" -a -o.. ${NAMES})
    run("${inputs}" "${names_text}" -d ${OPTIONS} -o.. ${NAMES})
  endif()
  set(missing "")
  foreach(name IN LISTS NAMES)
    foreach(extension IN ITEMS arc doc)
      if(NOT EXISTS "${WORK}/${name}.${extension}")
        list(APPEND missing "${name}.${extension}")
      endif()
    endforeach()
  endforeach()
  if(missing)
    string(REPLACE ";" ", " missing "${missing}")
    message(FATAL_ERROR "clvault wrote no ${missing} (see its messages above)")
  endif()
elseif(STEP STREQUAL "environment")
  set(environment "${inputs}/${NAME}.env")
  file(READ "${WORK}/units.list" names_text)
  file(WRITE "${environment}" "${names_text}")
  run("${inputs}" "${names_text}" -j "${NAME}")
  file(READ "${environment}" text)
  # A leading line end lets every pattern below begin with one.
  set(text "\n${text}")
  string(REGEX MATCHALL "\n[^$|\n][^|\n]*\\|[^|\n]*\\|" classes "${text}")
  list(TRANSFORM classes REPLACE "^\n[^|]*\\|([^|]*)\\|$" "\\1")
  list(LENGTH classes listed)
  set(distinct ${classes})
  list(REMOVE_DUPLICATES distinct)
  list(LENGTH distinct different)
  if(NOT listed EQUAL different)
    # Rare: find the names, one lookup per line.
    string(REGEX MATCHALL "\n[^$|\n][^|\n]*\\|[^|\n]*\\|" lines "${text}")
    set(twice "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^\n([^|]*)\\|([^|]*)\\|$")
        if(DEFINED "_zq_class_${CMAKE_MATCH_2}")
          string(APPEND twice "\n  class ${CMAKE_MATCH_2}: units ${_zq_class_${CMAKE_MATCH_2}} and ${CMAKE_MATCH_1}")
        else()
          set("_zq_class_${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}")
        endif()
      endif()
    endforeach()
    message(FATAL_ERROR "${NAME}.env lists a class twice, so clvault would not take it for an environment:${twice}")
  endif()
  replace("${environment}" "${WORK}/${NAME}.env")
  string(REGEX REPLACE "\n([^$|\n][^|\n]*\\|[^|\n]*\\|)[^|\n]*" "\n\\1" links "${text}")
  string(SUBSTRING "${links}" 1 -1 links)
  file(WRITE "${inputs}/${NAME}.links" "${links}")
  replace("${inputs}/${NAME}.links" "${WORK}/${NAME}.links")
elseif(STEP STREQUAL "page")
  # pagegen prints the documentation files' names in lower case, and leaves
  # a page that comes out as before as it was.
  file(READ "${WORK}/units.list" names_text)
  string(TOLOWER "${names_text}" names_text)
  string(REPLACE "\n" ".doc\n" names_text "${names_text}")
  run("${WORK}" "${names_text}" -f "${DEFINITIONS}" -o "${PAGE}" "*.doc")
else()
  message(FATAL_ERROR "ZqRunStep: unknown step `${STEP}'")
endif()
