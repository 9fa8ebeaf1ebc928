# One build step of zq_class_archive(), run as `cmake -DSTEP=... -P`. WORK
# is the output folder; WORK/batches holds the slices the configuration
# wrote (<slice>.list: names one a line, an empty line, paths one a line)
# and the steps' marks.
#
#   STEP=sources      links WORK/inputs/.sources/<name> to each source of
#                     the slice SLICE; its mark <slice>.linked is replaced
#                     when a link changed.
#   STEP=find         the header and source of each unit of the batch BATCH
#                     (its first FROM_UNITS units come from UNITS: they take
#                     the source beside them), found as clvault finds them
#                     (HEADER_EXTENSIONS and SOURCE_EXTENSIONS in their
#                     order), a source of SOURCES first. <batch>.given lists
#                     the units as clvault is to be given them: a unit whose
#                     files clvault finds from its path by its path, below
#                     SOURCE_DIR through the link inputs/.src; any other by
#                     its name, with its files linked as
#                     inputs/<name>.<extension> and no link of another
#                     extension of the name. The depfile <batch>.d names the
#                     files and the units' folders; the mark <batch>.found
#                     is replaced when a file is newer than it, a link
#                     changed or the list of units as given did.
#   STEP=units        clvault over the units of BATCH: with an ENVIRONMENT
#                     one documenting run `-d OPTIONS -e` (which archives as
#                     well), without one an archiving run and a documenting
#                     run `-d OPTIONS`; every archive and documentation file
#                     must be there afterwards. Its mark <batch>.done is
#                     replaced when a documentation file changed.
#   STEP=environment  clvault's update of the environment NAME over the
#                     units as the BATCHES find steps give them, in their
#                     order; NAME.env (its units named by their names) and
#                     NAME.links (its lines without their times) are
#                     replaced only when their text changed. An environment
#                     that clvault would not take (a class listed twice)
#                     fails the step.
#   STEP=page         pagegen over the documentation files of WORK (those of
#                     WORK/units.list; no others are there) under the
#                     definitions DEFINITIONS; the page PAGE is replaced only
#                     when its text changed.
#
# Every step touches RAN, its first output, when it succeeds. PROGRAM is
# the tool. clvault runs in WORK/inputs, with no search path: it
# reads the units from their paths or from the links there. The tools'
# banners and unit names are not shown; any other line they print is, with
# files below SOURCE_DIR under their own paths. A tool that ends with a
# status other than 0 or leaves an output missing fails the step, and a
# failed step takes its mark away, so that it runs again on the next build
# and what follows it does too. No command line and no work of a step grows
# faster than the number of its units.

cmake_minimum_required(VERSION 3.21)

foreach(var STEP WORK RAN)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ZqRunStep: ${var} is not set")
  endif()
endforeach()
# clvault reads the units from their paths and the links of the folder it
# runs in; a search path of the user's could only find other files.
unset(ENV{BROWSE})
set(inputs "${WORK}/inputs")
set(steps "${WORK}/batches")
# The mark a failure takes away.
set(mark "")

# fail(<message>): fails the step, without its mark.
function(fail text)
  if(mark)
    file(REMOVE "${mark}")
  endif()
  message(FATAL_ERROR "${text}")
endfunction()

# Sets `variable` to the first file `stem`.<extension> that exists, the
# extensions tried in their order; to nothing when none does.
function(first_existing variable stem)
  foreach(extension IN LISTS ARGN)
    if(EXISTS "${stem}.${extension}")
      set(${variable} "${stem}.${extension}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
endfunction()

# read_slice(<slice> <names> <paths>): the two lists of WORK/batches/<slice>.list.
function(read_slice slice names_variable paths_variable)
  file(READ "${steps}/${slice}.list" text)
  string(FIND "${text}" "\n\n" middle)
  string(SUBSTRING "${text}" 0 ${middle} names)
  math(EXPR middle "${middle} + 2")
  string(SUBSTRING "${text}" ${middle} -1 paths)
  string(REGEX REPLACE "\n$" "" paths "${paths}")
  string(REPLACE "\n" ";" names "${names}")
  string(REPLACE "\n" ";" paths "${paths}")
  set(${names_variable} "${names}" PARENT_SCOPE)
  set(${paths_variable} "${paths}" PARENT_SCOPE)
endfunction()

# link(<target> <link> <variable>): makes <link> a symbolic link to
# <target>, unless it is one already; sets <variable> to TRUE when it had to.
function(link target path variable)
  if(IS_SYMLINK "${path}")
    file(READ_SYMLINK "${path}" old)
    if(old STREQUAL target)
      return()
    endif()
    file(REMOVE "${path}")
  endif()
  file(CREATE_LINK "${target}" "${path}" RESULT result SYMBOLIC)
  if(result)
    fail("cannot make the link ${path} to ${target}: ${result}")
  endif()
  set(${variable} TRUE PARENT_SCOPE)
endfunction()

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
    # Files below the source folder under their own paths, not the link's.
    string(REGEX REPLACE "(^| |`)[.]src/" "\\1${SOURCE_DIR}/" shown "${arguments}:\n${shown}")
    message(NOTICE "${tool} ${shown}\n")
  endif()
  if(NOT status EQUAL 0)
    fail("${tool} ended with status ${status}")
  endif()
endfunction()

# document(<names>): clvault over the units <names>, in parts of at most
# 128 KiB of names, so that no command line passes the system's limits.
function(document names)
  string(LENGTH "${names}" bytes)
  list(LENGTH names count)
  if(bytes GREATER 131072 AND count GREATER 1)
    math(EXPR half "${count} / 2")
    list(SUBLIST names 0 ${half} low)
    list(SUBLIST names ${half} -1 high)
    document("${low}")
    document("${high}")
    return()
  endif()
  string(REPLACE ";" "\n" names_text "${names}")
  if(ENVIRONMENT)
    # Documenting with the environment archives as well: the environment
    # step made sure that clvault takes the file for one.
    run("${inputs}" "${names_text}" -d ${OPTIONS} -o.. -e "${ENVIRONMENT}" ${names})
  else()
    run("${inputs}" "${names_text}" -a -o.. ${names})
    run("${inputs}" "${names_text}" -d ${OPTIONS} -o.. ${names})
  endif()
endfunction()

# replace(<from> <to>): copies `from` over `to` unless their texts are equal,
# so that an unchanged output keeps its time.
function(replace from to)
  file(COPY_FILE "${from}" "${to}" ONLY_IF_DIFFERENT RESULT result)
  if(result)
    fail("cannot copy ${from} to ${to}: ${result}")
  endif()
endfunction()

# The steps that keep a mark start a new one, whose time is the run's start.
if(STEP STREQUAL "find" OR STEP STREQUAL "units")
  set(started "${steps}/${BATCH}.started")
  file(TOUCH "${started}")
endif()

if(STEP STREQUAL "sources")
  set(mark "${steps}/${SLICE}.linked")
  read_slice(${SLICE} names paths)
  file(MAKE_DIRECTORY "${inputs}/.sources")
  set(changed FALSE)
  if(NOT EXISTS "${mark}")
    set(changed TRUE)
  endif()
  foreach(name path IN ZIP_LISTS names paths)
    link("${path}" "${inputs}/.sources/${name}" changed)
  endforeach()
  if(changed)
    file(TOUCH "${mark}")
  endif()
elseif(STEP STREQUAL "find")
  set(mark "${steps}/${BATCH}.found")
  read_slice(${BATCH} names entries)
  list(JOIN HEADER_EXTENSIONS "|" header_pattern)
  list(JOIN SOURCE_EXTENSIONS "|" source_pattern)
  set(extensions ${HEADER_EXTENSIONS} ${SOURCE_EXTENSIONS})
  # The units as clvault is given them when it finds their files itself:
  # their paths, below the source folder through the link inputs/.src.
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" prefix "${SOURCE_DIR}/")
  list(TRANSFORM entries REPLACE "^${prefix}" ".src/" OUTPUT_VARIABLE paths)
  set(changed FALSE)
  if(NOT EXISTS "${mark}")
    set(changed TRUE)
  endif()
  # The units in parts of 64, so that the lists grow by a part at a time
  # (appending to a long list copies all of it).
  set(files "")
  set(given "")
  list(LENGTH names count)
  math(EXPR last "${count} - 1")
  foreach(first RANGE 0 ${last} 64)
    list(SUBLIST names ${first} 64 part_names)
    list(SUBLIST entries ${first} 64 part_entries)
    list(SUBLIST paths ${first} 64 part_paths)
    set(part_files "")
    set(part_given "")
    set(index ${first})
    foreach(name entry path IN ZIP_LISTS part_names part_entries part_paths)
      # The header, and the source beside it that clvault would take.
      set(header "")
      set(beside "")
      if(entry MATCHES "^(.*)[.](${header_pattern})$")
        set(header "${entry}")
        set(stem "${CMAKE_MATCH_1}")
        if(NOT EXISTS "${header}")
          fail("the header ${header} does not exist")
        endif()
      elseif(entry MATCHES "^(.*)[.](${source_pattern})$")
        set(beside "${entry}")
        set(stem "${CMAKE_MATCH_1}")
        if(NOT EXISTS "${beside}")
          fail("the source ${beside} does not exist")
        endif()
      else()
        set(stem "${entry}")
      endif()
      if(NOT header)
        first_existing(header "${stem}" ${HEADER_EXTENSIONS})
        if(NOT header)
          fail("unit `${name}' has no header ${stem}.h (nor .hpp, .hh, .hxx)")
        endif()
      endif()
      if(NOT beside)
        first_existing(beside "${stem}" ${SOURCE_EXTENSIONS})
      endif()
      # The unit's source: its source of SOURCES, else for a unit of UNITS
      # the one beside it; a unit of HEADERS has none beside it.
      if(SOURCES AND IS_SYMLINK "${inputs}/.sources/${name}")
        file(READ_SYMLINK "${inputs}/.sources/${name}" source)
      elseif(index LESS FROM_UNITS)
        set(source "${beside}")
      else()
        set(source "")
      endif()
      math(EXPR index "${index} + 1")

      set(linked FALSE)
      if(source STREQUAL beside)
        # clvault finds the files from the path.
        list(APPEND part_given "${path}")
      else()
        # Links by the unit's name: the header's and the source's and, when
        # either had to be made or there is no source, none of another
        # extension of the name.
        list(APPEND part_given "${name}")
        string(REGEX MATCH "[^.]*$" header_extension "${header}")
        link("${header}" "${inputs}/${name}.${header_extension}" linked)
        set(source_extension "")
        if(source)
          string(REGEX MATCH "[^.]*$" source_extension "${source}")
          link("${source}" "${inputs}/${name}.${source_extension}" linked)
        endif()
        if(linked OR NOT source)
          foreach(extension IN LISTS extensions)
            if(NOT extension STREQUAL header_extension AND NOT extension STREQUAL source_extension
               AND IS_SYMLINK "${inputs}/${name}.${extension}")
              file(REMOVE "${inputs}/${name}.${extension}")
              set(linked TRUE)
            endif()
          endforeach()
        endif()
      endif()
      if(linked)
        set(changed TRUE)
      elseif(NOT changed)
        if("${header}" IS_NEWER_THAN "${mark}" OR (source AND "${source}" IS_NEWER_THAN "${mark}"))
          set(changed TRUE)
        endif()
      endif()
      list(APPEND part_files "${header}" ${source})
    endforeach()
    list(APPEND files ${part_files})
    list(APPEND given ${part_given})
  endforeach()

  # The units as clvault is given them, for the environment and the
  # documenting step.
  list(JOIN given "\n" given)
  set(old "")
  if(EXISTS "${steps}/${BATCH}.given")
    file(READ "${steps}/${BATCH}.given" old)
  endif()
  if(NOT old STREQUAL "${given}\n")
    file(WRITE "${steps}/${BATCH}.given" "${given}\n")
    set(changed TRUE)
  endif()

  # The depfile: the files, and the units' folders (a file added or removed
  # beside a unit changes which files it takes).
  list(TRANSFORM entries REPLACE "/[^/]*$" "" OUTPUT_VARIABLE folders)
  list(REMOVE_DUPLICATES folders)
  set(depends "${RAN}" ${files} ${folders})
  list(TRANSFORM depends REPLACE "([ #])" "\\\\\\1")
  list(TRANSFORM depends REPLACE "[$]" "$$")
  list(POP_FRONT depends target)
  list(JOIN depends " \\\n  " depends)
  file(WRITE "${steps}/${BATCH}.d" "${target}: \\\n  ${depends}\n")
elseif(STEP STREQUAL "units")
  set(mark "${steps}/${BATCH}.done")
  read_slice(${BATCH} names entries)
  file(STRINGS "${steps}/${BATCH}.given" given)
  document("${given}")
  set(missing "")
  set(changed FALSE)
  if(NOT EXISTS "${mark}")
    set(changed TRUE)
  endif()
  foreach(name IN LISTS names)
    if(NOT EXISTS "${WORK}/${name}.arc")
      list(APPEND missing "${name}.arc")
    endif()
    if(NOT EXISTS "${WORK}/${name}.doc")
      list(APPEND missing "${name}.doc")
    elseif(NOT changed AND "${WORK}/${name}.doc" IS_NEWER_THAN "${started}")
      set(changed TRUE)
    endif()
  endforeach()
  if(missing)
    string(REPLACE ";" ", " missing "${missing}")
    fail("clvault wrote no ${missing} (see its messages above)")
  endif()
elseif(STEP STREQUAL "environment")
  # The update over the units as the find steps give them, in their order;
  # the environment of the build tree names them by their names.
  set(environment "${inputs}/${NAME}.env")
  file(WRITE "${environment}" "")
  foreach(batch RANGE 1 ${BATCHES})
    file(READ "${steps}/${batch}.given" text)
    file(APPEND "${environment}" "${text}")
  endforeach()
  file(READ "${environment}" names_text)
  run("${inputs}" "${names_text}" -j "${NAME}")
  file(READ "${environment}" text)
  # A leading line end lets every pattern below begin with one.
  set(text "\n${text}")
  string(REGEX REPLACE "\n[^$|\n]*/([^/|\n]*\\|)" "\n\\1" text "${text}")
  string(REGEX REPLACE "\n([^$.|\n]*)[.][^|\n]*\\|" "\n\\1|" text "${text}")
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
    fail("${NAME}.env lists a class twice, so clvault would not take it for an environment:${twice}")
  endif()
  string(SUBSTRING "${text}" 1 -1 named)
  file(WRITE "${inputs}/${NAME}.named" "${named}")
  replace("${inputs}/${NAME}.named" "${WORK}/${NAME}.env")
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

# A mark whose step found a change becomes the one started with the run, so
# that a file changed while the step ran is newer than it. RAN tells that
# the step ran.
if(STEP STREQUAL "find" OR STEP STREQUAL "units")
  if(changed)
    file(RENAME "${started}" "${mark}")
  else()
    file(REMOVE "${started}")
  endif()
endif()
file(TOUCH "${RAN}")
