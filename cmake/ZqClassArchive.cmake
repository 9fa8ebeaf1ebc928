# zq_class_archive(): the class archives, documentation files, environment
# and HTML page of a project's class units, as build steps.
#
#   zq_class_archive(TARGET <name>
#                    [UNITS <unit>...] [HEADERS <header>...] [SOURCES <source>...]
#                    [ENVIRONMENT <name>] [HTML <file>] [DEFINITIONS <word.def>]
#                    [DOCUMENT_OPTIONS <option>...] [SOURCE_DIR <dir>]
#                    [BATCH_SIZE <n>] [EXCLUDE_FROM_ALL])
#
# A unit is a header and, when there is one, the source of the same base
# name. UNITS names them by path under SOURCE_DIR (default: the current
# source folder): `src/account` is the first of src/account.h, .hpp, .hh,
# .hxx and the first of src/account.cpp, .cc, .cxx, .C; a path with one of
# these extensions names that file. HEADERS lists header files, each a unit
# whose source is the file of SOURCES with its base name (a source of
# SOURCES also takes the place of the one beside a unit of UNITS); sources
# of no unit are left out. A unit without a source is header-only.
#
# Everything is written into the build tree, in the folder <name> of the
# current binary folder: <unit>.arc and <unit>.doc for every unit
# (`clvault -d` with DOCUMENT_OPTIONS, by default -m: every member), with
# ENVIRONMENT also <env>.env (clvault's update over the units) and the
# documentation files then made with it (subclasses and classes used), and
# with HTML the page that pagegen makes from the documentation files under
# DEFINITIONS (default: the installed html.def). The source tree is never
# written: clvault reads the units through links in <name>/inputs, one
# folder, so that no search path is needed and each file is found at once.
#
# The units go to clvault in batches, one build step per batch, so that a
# full build runs on every core while a changed header re-runs only its
# batch and what depends on its outputs. No command line grows with the
# number of units: the environment step reads the names from a file and the
# page step hands pagegen a pattern. Steps whose outputs come out byte for
# byte as before leave them as they were, and Ninja then runs nothing after
# them. A unit that clvault cannot do, or a tool that fails, fails its step
# on every build until it is mended, with the tools' messages.

# The function keeps the policies it is defined under, whatever the project's.
cmake_policy(PUSH)
cmake_policy(VERSION 3.21)

function(zq_class_archive)
  cmake_parse_arguments(PARSE_ARGV 0 arg "EXCLUDE_FROM_ALL"
                        "TARGET;ENVIRONMENT;HTML;DEFINITIONS;SOURCE_DIR;BATCH_SIZE"
                        "UNITS;HEADERS;SOURCES;DOCUMENT_OPTIONS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zq_class_archive: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET OR (NOT arg_UNITS AND NOT arg_HEADERS))
    message(FATAL_ERROR "zq_class_archive: TARGET and UNITS or HEADERS are required")
  endif()
  if(NOT TARGET zq::clvault)
    message(FATAL_ERROR "zq_class_archive: the program clvault was not found")
  endif()
  if(arg_HTML AND NOT TARGET zq::pagegen)
    message(FATAL_ERROR "zq_class_archive: HTML needs the program pagegen, which was not found")
  endif()
  if(arg_ENVIRONMENT AND NOT arg_ENVIRONMENT MATCHES "^[^./\\]+$")
    message(FATAL_ERROR "zq_class_archive: the environment `${arg_ENVIRONMENT}' must be a name without a folder or a dot")
  endif()

  # The options of the documenting run: -m unless the project says otherwise
  # (DOCUMENT_OPTIONS with no value: none). clvault counts an option by its
  # first letter; those that choose what the step does are the step's own.
  if("DOCUMENT_OPTIONS" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    set(document_options "")
  elseif(DEFINED arg_DOCUMENT_OPTIONS)
    set(document_options ${arg_DOCUMENT_OPTIONS})
  else()
    set(document_options -m)
  endif()
  foreach(option IN LISTS document_options)
    if(NOT option MATCHES "^-[^-]" OR option MATCHES "^-[auhejo]")
      message(FATAL_ERROR "zq_class_archive: DOCUMENT_OPTIONS takes options of the documenting run "
                          "(such as -m), not `${option}'")
    endif()
  endforeach()

  set(source_dir "${CMAKE_CURRENT_SOURCE_DIR}")
  if(arg_SOURCE_DIR)
    get_filename_component(source_dir "${arg_SOURCE_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}")
  set(inputs_dir "${out}/inputs")
  set(step_script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZqRunStep.cmake")
  get_target_property(clvault zq::clvault IMPORTED_LOCATION)
  file(MAKE_DIRECTORY "${inputs_dir}")
  set(header_extensions h hpp hh hxx)
  set(source_extensions cpp cc cxx C)

  # The sources of SOURCES by base name; a base name given twice is kept
  # with both files, to be reported if a unit asks for it.
  set(sources ${arg_SOURCES})
  list(TRANSFORM sources PREPEND "${source_dir}/" REGEX "^[^/]")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "/([^/]*)[.](cpp|cc|cxx|C)$")
      message(FATAL_ERROR "zq_class_archive: the source ${source} has none of the source extensions (${source_extensions})")
    endif()
    set(base "${CMAKE_MATCH_1}")
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "zq_class_archive: the source ${source} does not exist")
    endif()
    if(DEFINED _zq_source_${base})
      set(_zq_twice_${base} "${_zq_source_${base}} and ${source}")
    endif()
    set(_zq_source_${base} "${source}")
  endforeach()

  # The batches: by default one for each core, of at most 32 units, so that
  # a full build uses every core and a change re-runs few units. A large
  # project gets larger batches: with an environment each batch loads all of
  # it, so there are no more batches than cores; without one, at most four
  # for each core, so that a process is not paid for every 32 units.
  set(entries ${arg_UNITS} ${arg_HEADERS})
  list(TRANSFORM entries PREPEND "${source_dir}/" REGEX "^[^/]")
  list(LENGTH arg_UNITS unit_entries)
  list(LENGTH entries count)
  set(batch_size "${arg_BATCH_SIZE}")
  if(NOT batch_size)
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
    if(NOT cores OR cores LESS 1)
      set(cores 1)
    endif()
    math(EXPR batch_size "(${count} + ${cores} - 1) / ${cores}")
    if(batch_size GREATER 32 AND NOT arg_ENVIRONMENT)
      math(EXPR batch_size "(${count} + 4 * ${cores} - 1) / (4 * ${cores})")
      if(batch_size LESS 32)
        set(batch_size 32)
      endif()
    endif()
  endif()
  if(NOT batch_size MATCHES "^[0-9]+$" OR batch_size LESS 1)
    message(FATAL_ERROR "zq_class_archive: BATCH_SIZE must be a number of units, not `${batch_size}'")
  endif()

  set(env "${arg_ENVIRONMENT}")
  set(environment_outputs "")
  if(env)
    set(environment_outputs "${out}/${env}.env" "${out}/${env}.links")
  endif()

  # The units, in the order given (UNITS, then HEADERS): each one's header
  # and source found, and the unit put into its batch. The loop runs once a
  # unit, so it holds as few commands as can be; the checks over all units
  # follow it. A batch's lists grow by a unit at a time, and appending to a
  # long CMake list copies all of it: they take the units in chunks of 64
  # (<list>_0, moved into <list>_1), and the lists of all units take whole
  # batches, moved on every 256 units or more into <list>_2.
  set(names_1 "")
  set(names_2 "")
  set(inputs_1 "")
  set(inputs_2 "")
  set(batch_names_0 "")
  set(batch_names_1 "")
  set(batch_inputs_0 "")
  set(batch_inputs_1 "")
  set(batch_number 0)
  set(batch_start 0)
  set(batch_end ${batch_size})
  set(move_at 256)
  set(index 0)
  foreach(path IN LISTS entries)
    set(header "")
    set(source "")
    if(path MATCHES "^(.*/)([^/]*)[.](h|hpp|hh|hxx)$")
      set(header "${path}")
      if(NOT EXISTS "${header}")
        message(FATAL_ERROR "zq_class_archive: the header ${header} does not exist")
      endif()
    elseif(NOT index LESS unit_entries)
      message(FATAL_ERROR "zq_class_archive: the header ${path} has none of the header extensions (${header_extensions})")
    elseif(path MATCHES "^(.*/)([^/]*)[.](cpp|cc|cxx|C)$")
      set(source "${path}")
      if(NOT EXISTS "${source}")
        message(FATAL_ERROR "zq_class_archive: the source ${source} does not exist")
      endif()
    elseif(NOT path MATCHES "^(.*/)([^/]*)$")
      message(FATAL_ERROR "zq_class_archive: `${path}' names no unit")
    endif()
    set(name "${CMAKE_MATCH_2}")
    set(stem "${CMAKE_MATCH_1}${name}")
    if(header)
    elseif(EXISTS "${stem}.h")
      set(header "${stem}.h")
    elseif(EXISTS "${stem}.hpp")
      set(header "${stem}.hpp")
    elseif(EXISTS "${stem}.hh")
      set(header "${stem}.hh")
    elseif(EXISTS "${stem}.hxx")
      set(header "${stem}.hxx")
    else()
      message(FATAL_ERROR "zq_class_archive: unit `${name}' has no header ${stem}.h (nor .hpp, .hh, .hxx)")
    endif()
    if(DEFINED _zq_source_${name})
      if(DEFINED _zq_twice_${name})
        message(FATAL_ERROR "zq_class_archive: SOURCES holds two sources of unit `${name}': ${_zq_twice_${name}}")
      endif()
      set(source "${_zq_source_${name}}")
    elseif(source OR NOT index LESS unit_entries)
    elseif(EXISTS "${stem}.cpp")
      set(source "${stem}.cpp")
    elseif(EXISTS "${stem}.cc")
      set(source "${stem}.cc")
    elseif(EXISTS "${stem}.cxx")
      set(source "${stem}.cxx")
    elseif(EXISTS "${stem}.C")
      set(source "${stem}.C")
    endif()
    list(APPEND batch_names_0 "${name}")
    list(APPEND batch_inputs_0 "${header}" ${source})

    math(EXPR index "${index} + 1")
    if(index EQUAL batch_end OR index EQUAL count)
      list(APPEND batch_names_1 ${batch_names_0})
      list(APPEND batch_inputs_1 ${batch_inputs_0})
      math(EXPR batch_number "${batch_number} + 1")
      math(EXPR in_batch "${index} - ${batch_start}")
      set(batch_start ${index})
      math(EXPR batch_end "${index} + ${batch_size}")
      list(TRANSFORM batch_names_1 PREPEND "${out}/" OUTPUT_VARIABLE batch_outputs)
      list(TRANSFORM batch_outputs APPEND ".arc" OUTPUT_VARIABLE archives)
      list(TRANSFORM batch_outputs APPEND ".doc" OUTPUT_VARIABLE documents)
      set(depends ${batch_inputs_1})
      if(env)
        list(APPEND depends "${out}/${env}.links")
      endif()
      add_custom_command(
        OUTPUT ${archives} ${documents}
        COMMAND ${CMAKE_COMMAND} -DSTEP=units "-DPROGRAM=${clvault}" "-DWORK=${out}"
                "-DENVIRONMENT=${env}" "-DOPTIONS=${document_options}" "-DNAMES=${batch_names_1}"
                -P "${step_script}"
        DEPENDS ${depends} "${clvault}" "${step_script}"
        COMMENT "clvault: ${arg_TARGET}, batch ${batch_number} (${in_batch} units)"
        VERBATIM)
      list(APPEND names_1 ${batch_names_1})
      list(APPEND inputs_1 ${batch_inputs_1})
      set(batch_names_0 "")
      set(batch_names_1 "")
      set(batch_inputs_0 "")
      set(batch_inputs_1 "")
      if(NOT index LESS move_at OR index EQUAL count)
        list(APPEND names_2 ${names_1})
        list(APPEND inputs_2 ${inputs_1})
        set(names_1 "")
        set(inputs_1 "")
        math(EXPR move_at "${index} + 256")
      endif()
    else()
      math(EXPR low "${index} % 64")
      if(low EQUAL 0)
        list(APPEND batch_names_1 ${batch_names_0})
        list(APPEND batch_inputs_1 ${batch_inputs_0})
        set(batch_names_0 "")
        set(batch_inputs_0 "")
        # The batch's names are one argument of its command, which may not
        # pass 128 KiB: past 64 KiB the batch ends with the next unit.
        string(LENGTH "${batch_names_1}" bytes)
        if(bytes GREATER 65536)
          math(EXPR batch_end "${index} + 1")
        endif()
      endif()
    endif()
  endforeach()
  set(names ${names_2})
  set(inputs ${inputs_2})

  # The checks over all units, each in a few commands over the whole list.
  set(odd ${names})
  list(FILTER odd INCLUDE REGEX "[.| \t]")
  if(odd)
    list(GET odd 0 name)
    message(FATAL_ERROR "zq_class_archive: the unit name `${name}' holds a dot, a blank or a `|': clvault "
                        "would take a dot for the start of an extension, and the others part the fields of "
                        "an environment line")
  endif()
  list(TRANSFORM names TOLOWER OUTPUT_VARIABLE keys)
  string(TOLOWER "${env}" env_key)
  if(env AND env_key IN_LIST keys)
    message(FATAL_ERROR "zq_class_archive: unit `${env}' is named like the environment, whose cache its archive would be")
  endif()
  set(distinct ${keys})
  list(REMOVE_DUPLICATES distinct)
  list(LENGTH distinct different)
  if(NOT different EQUAL count)
    # Rare: find the names, one lookup per unit.
    foreach(key name path IN ZIP_LISTS keys names entries)
      if(DEFINED _zq_unit_${key})
        message(FATAL_ERROR "zq_class_archive: two units are named `${name}' (${_zq_unit_${key}} and ${path}); "
                            "their outputs would be the same files")
      endif()
      set(_zq_unit_${key} "${path}")
    endforeach()
  endif()
  list(TRANSFORM names PREPEND "${out}/" OUTPUT_VARIABLE docs)
  list(TRANSFORM docs APPEND ".doc")

  # clvault reads the units through links in one folder, so that it needs
  # no search path and finds every file at once. When the links there are
  # the ones of the last configuration, nothing is done; otherwise every
  # link is made or mended and those of no unit are removed (a link left
  # for another extension of a unit's name would be read first).
  file(GLOB present RELATIVE "${inputs_dir}" LIST_DIRECTORIES false "${inputs_dir}/*")
  if(env)
    list(REMOVE_ITEM present "${env}.env" "${env}.bak" "${env}.links")
  endif()
  list(FILTER present EXCLUDE REGEX "^[.]")
  list(TRANSFORM inputs REPLACE "^.*/" "" OUTPUT_VARIABLE links)
  set(expected ${links})
  list(SORT expected)
  list(SORT present)
  list(JOIN links "\n" links_text)
  list(JOIN inputs "\n" targets_text)
  set(links_text "${links_text}\n\n${targets_text}\n")
  set(old_text "")
  if(EXISTS "${out}/links.list")
    file(READ "${out}/links.list" old_text)
  endif()
  if(NOT expected STREQUAL present OR NOT links_text STREQUAL old_text)
    foreach(link target IN ZIP_LISTS links inputs)
      set(_zq_link_${link} TRUE)
      if(IS_SYMLINK "${inputs_dir}/${link}")
        file(READ_SYMLINK "${inputs_dir}/${link}" old_target)
        if(old_target STREQUAL target)
          continue()
        endif()
        file(REMOVE "${inputs_dir}/${link}")
      endif()
      file(CREATE_LINK "${target}" "${inputs_dir}/${link}" RESULT result SYMBOLIC)
      if(result)
        message(FATAL_ERROR "zq_class_archive: cannot make the link ${inputs_dir}/${link} to ${target}: ${result}")
      endif()
    endforeach()
    foreach(link IN LISTS present)
      if(NOT DEFINED _zq_link_${link} AND IS_SYMLINK "${inputs_dir}/${link}")
        file(REMOVE "${inputs_dir}/${link}")
      endif()
    endforeach()
    file(WRITE "${out}/links.list" "${links_text}")
  endif()

  # What an earlier configuration left for units that are gone: their
  # documentation files would be on the page, which takes every one.
  file(GLOB present RELATIVE "${out}" LIST_DIRECTORIES false "${out}/*.arc" "${out}/*.doc")
  if(present)
    list(TRANSFORM names APPEND ".arc" OUTPUT_VARIABLE archives)
    list(TRANSFORM names APPEND ".doc" OUTPUT_VARIABLE documents)
    set(expected ${archives} ${documents})
    list(SORT expected)
    list(SORT present)
    if(NOT expected STREQUAL present)
      foreach(name IN LISTS names)
        set(_zq_named_${name} TRUE)
      endforeach()
      foreach(file IN LISTS present)
        string(REGEX REPLACE "[.][^.]*$" "" name "${file}")
        if(NOT DEFINED _zq_named_${name})
          file(REMOVE "${out}/${file}")
        endif()
      endforeach()
    endif()
  endif()

  # The unit names, one a line, replaced only when they change: the
  # environment starts from them and the page follows them.
  set(units_file "${out}/units.list")
  list(JOIN names "\n" units_text)
  set(units_text "${units_text}\n")
  set(old_text "")
  if(EXISTS "${units_file}")
    file(READ "${units_file}" old_text)
  endif()
  if(NOT old_text STREQUAL units_text)
    file(WRITE "${units_file}" "${units_text}")
  endif()

  # The environment: clvault's update over the unit list, and the same
  # lines without their times, on which the documentation steps depend
  # (a source's time changes its line but no documentation file).
  if(env)
    add_custom_command(
      OUTPUT ${environment_outputs}
      COMMAND ${CMAKE_COMMAND} -DSTEP=environment "-DPROGRAM=${clvault}" "-DWORK=${out}"
              "-DNAME=${env}" -P "${step_script}"
      DEPENDS "${units_file}" ${inputs} "${clvault}" "${step_script}"
      COMMENT "clvault: environment ${env}.env of ${count} units"
      VERBATIM)
  endif()

  # The page.
  set(page "")
  if(arg_HTML)
    get_filename_component(page "${arg_HTML}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    if(arg_DEFINITIONS)
      get_filename_component(definitions "${arg_DEFINITIONS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    else()
      set(definitions "${ZQ_DATA_DIR}/pagegen/html.def")
    endif()
    get_target_property(pagegen zq::pagegen IMPORTED_LOCATION)
    add_custom_command(
      OUTPUT "${page}"
      COMMAND ${CMAKE_COMMAND} -DSTEP=page "-DPROGRAM=${pagegen}" "-DWORK=${out}"
              "-DDEFINITIONS=${definitions}" "-DPAGE=${page}"
              -P "${step_script}"
      DEPENDS "${units_file}" ${docs} "${definitions}" "${pagegen}" "${step_script}"
      COMMENT "pagegen: ${arg_HTML} from ${count} documentation files"
      VERBATIM)
  endif()

  set(all "ALL")
  if(arg_EXCLUDE_FROM_ALL)
    set(all "")
  endif()
  add_custom_target(${arg_TARGET} ${all} DEPENDS ${environment_outputs} ${docs} ${page})
endfunction()

cmake_policy(POP)
