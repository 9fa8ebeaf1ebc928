# One build step of zq_class_archive(), run as `cmake -DSTEP=... -P`:
#
#   STEP=units        clvault over the units NAMES: an archiving run and a
#                     documenting run (`-d -e ENVIRONMENT` with one); every
#                     archive and documentation file must be there afterwards.
#   STEP=environment  clvault's update of the environment NAME from its unit
#                     list NAME.units, in a folder of its own; NAME.env and
#                     NAME.links (the lines without their times) are replaced
#                     only when their text changed.
#   STEP=page         pagegen over the documentation files DOCS under the
#                     definitions DEFINITIONS; the page PAGE is replaced only
#                     when its text changed.
#
# PROGRAM is the tool, WORK the output folder (where the tool runs), BROWSE
# the folders in which clvault finds the units' files. The tools' banners
# and unit names are not shown; any other line they print is, with the
# whole output, and a tool that fails or leaves an output missing fails
# the step.

cmake_minimum_required(VERSION 3.21)

foreach(var STEP PROGRAM WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ZqRunStep: ${var} is not set")
  endif()
endforeach()
set(ENV{BROWSE} "${BROWSE}")

# run(<folder> <names the tool prints> <argument>...): runs PROGRAM; shows
# its output when it holds a line other than the banner and those names;
# fails the step on a status other than 0.
function(run folder names)
  execute_process(COMMAND "${PROGRAM}" ${ARGN}
                  WORKING_DIRECTORY "${folder}"
                  OUTPUT_VARIABLE output
                  ERROR_VARIABLE output
                  RESULT_VARIABLE status)
  string(REGEX REPLACE "^[^\n]*\n[^\n]*\n\n" "" body "${output}")
  string(REPLACE ";" "\\;" lines "${body}")
  string(REPLACE "\n" ";" lines "${lines}")
  # pagegen prints the names in lower case.
  string(TOLOWER "${names}" names)
  set(messages FALSE)
  foreach(line IN LISTS lines)
    string(TOLOWER "${line}" line)
    if(NOT line STREQUAL "" AND NOT line IN_LIST names)
      set(messages TRUE)
    endif()
  endforeach()
  get_filename_component(tool "${PROGRAM}" NAME)
  if(messages OR NOT status EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(NOTICE "${tool} ${shown}:\n${body}")
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${tool} ended with status ${status}")
  endif()
endfunction()

# replace(<from> <to>): copies `from` over `to` unless their texts are equal,
# so that an unchanged output keeps its time.
function(replace from to)
  set(same FALSE)
  if(EXISTS "${to}")
    file(SHA256 "${from}" a)
    file(SHA256 "${to}" b)
    if(a STREQUAL b)
      set(same TRUE)
    endif()
  endif()
  if(NOT same)
    configure_file("${from}" "${to}" COPYONLY)
  endif()
endfunction()

if(STEP STREQUAL "units")
  # Documenting with an environment archives as well, but only when the
  # environment is one for clvault; the archiving run makes sure.
  run("${WORK}" "${NAMES}" -a "-o${WORK}" ${NAMES})
  if(ENVIRONMENT)
    run("${WORK}" "${NAMES}" -d "-o${WORK}" -e "${ENVIRONMENT}" ${NAMES})
  else()
    run("${WORK}" "${NAMES}" -d "-o${WORK}" ${NAMES})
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
  set(folder "${WORK}/${NAME}.update")
  file(MAKE_DIRECTORY "${folder}")
  configure_file("${WORK}/${NAME}.units" "${folder}/${NAME}.env" COPYONLY)
  file(READ "${WORK}/${NAME}.units" units)
  string(REPLACE "\n" ";" units "${units}")
  run("${folder}" "${units}" -j "${NAME}")
  replace("${folder}/${NAME}.env" "${WORK}/${NAME}.env")
  file(STRINGS "${folder}/${NAME}.env" lines)
  set(links "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^|]*[|][^|]*[|])[^|]*([|].*)$")
      set(line "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
    endif()
    string(APPEND links "${line}\n")
  endforeach()
  file(WRITE "${folder}/${NAME}.links" "${links}")
  replace("${folder}/${NAME}.links" "${WORK}/${NAME}.links")
elseif(STEP STREQUAL "page")
  replace("${DEFINITIONS}" "${WORK}/word.def")
  run("${WORK}" "${DOCS}" ${DOCS})
  if(NOT EXISTS "${WORK}/classes.out")
    message(FATAL_ERROR "pagegen wrote no classes.out (see its messages above)")
  endif()
  replace("${WORK}/classes.out" "${PAGE}")
else()
  message(FATAL_ERROR "ZqRunStep: unknown step `${STEP}'")
endif()
