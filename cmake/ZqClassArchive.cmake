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
# written: clvault runs in <name>/inputs with no search path and reads each
# unit from its path, or through links named like the unit where it would
# not find the unit's files from the path (a source of SOURCES).
#
# The configuration checks the call and that every named file is there, in
# a few list operations over all units (one listing of the units' folders),
# and writes the units in batches. The build does the rest, one step per
# batch for each stage, so that it runs on every core and a change re-runs
# only its batch and what depends on what it changed:
#
#   sources   (with SOURCES) the sources linked by base name, in slices
#   find      a batch's headers and sources found; its depfile names them
#             and the units' folders, so that a changed file re-runs it and
#             a file added beside a unit is taken without configuring
#             again; its mark is replaced only when a file, link or path of
#             the batch changed
#   environment  clvault's update of <env>.env over all units
#   units     a batch archived and documented; its mark is replaced only
#             when a documentation file changed
#   page      pagegen over the documentation files
#
# No command line grows with the number of units: the steps read the units
# from files, hand clvault at most 128 KiB of them at a time, and the page
# step hands pagegen a pattern. The build graph holds a few paths for each
# batch, and the depfiles one for each file. A unit that clvault cannot do,
# or a tool that fails, fails its step on every build until it is mended,
# with the tools' messages.

# The function keeps the policies it is defined under, whatever the project's.
cmake_policy(PUSH)
cmake_policy(VERSION 3.21)

# _zq_write_if_changed(<file> <text> <variable>): writes <text> into <file>
# unless it holds it already, so that what depends on the file runs only
# when it changes; sets <variable> to whether it wrote.
function(_zq_write_if_changed file text variable)
  set(old "")
  if(EXISTS "${file}")
    file(READ "${file}" old)
  endif()
  set(${variable} FALSE PARENT_SCOPE)
  if(NOT old STREQUAL text)
    file(WRITE "${file}" "${text}")
    set(${variable} TRUE PARENT_SCOPE)
  endif()
endfunction()

# _zq_write_slices(<prefix> <size> <first> <keys> <values>): writes the
# aligned lists <keys> and <values> in slices of <size> items, the slice
# holding item <first> (counted from 0) into <prefix><first / size + 1>.list:
# the keys one a line, an empty line, the values one a line. The lists are
# halved until a half fits in a slice, so that the work is n log n, not n
# for each slice.
function(_zq_write_slices prefix size first keys values)
  list(LENGTH keys length)
  if(length GREATER size)
    math(EXPR half "(${length} / ${size} + 1) / 2 * ${size}")
    list(SUBLIST keys 0 ${half} low_keys)
    list(SUBLIST values 0 ${half} low_values)
    list(SUBLIST keys ${half} -1 high_keys)
    list(SUBLIST values ${half} -1 high_values)
    _zq_write_slices("${prefix}" ${size} ${first} "${low_keys}" "${low_values}")
    math(EXPR first "${first} + ${half}")
    _zq_write_slices("${prefix}" ${size} ${first} "${high_keys}" "${high_values}")
  else()
    math(EXPR number "${first} / ${size} + 1")
    list(JOIN keys "\n" keys)
    list(JOIN values "\n" values)
    _zq_write_if_changed("${prefix}${number}.list" "${keys}\n\n${values}\n" written)
  endif()
endfunction()

# _zq_missing(<variable> <listing> <files>...): the files that are not
# there. <listing> is a listing of their folders; a file it does not hold
# (the listing may differ in letter case, or miss an odd folder name) is
# looked for on its own.
function(_zq_missing variable listing)
  set(missing ${ARGN})
  list(REMOVE_ITEM missing ${listing})
  set(absent "")
  foreach(file IN LISTS missing)
    if(NOT EXISTS "${file}")
      list(APPEND absent "${file}")
    endif()
  endforeach()
  set(${variable} ${absent} PARENT_SCOPE)
endfunction()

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
  set(steps_dir "${out}/batches")
  set(step_script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZqRunStep.cmake")
  get_target_property(clvault zq::clvault IMPORTED_LOCATION)
  file(MAKE_DIRECTORY "${inputs_dir}" "${steps_dir}")
  set(header_extensions h hpp hh hxx)
  set(source_extensions cpp cc cxx C)
  list(JOIN header_extensions "|" header_pattern)
  list(JOIN source_extensions "|" source_pattern)
  set(header_pattern "[.](${header_pattern})$")
  set(source_pattern "[.](${source_pattern})$")

  # The units, in the order given (UNITS, then HEADERS), and the sources,
  # as absolute paths; a unit's name is its file name without a header or
  # source extension.
  set(unit_entries ${arg_UNITS})
  set(header_entries ${arg_HEADERS})
  set(sources ${arg_SOURCES})
  list(TRANSFORM unit_entries PREPEND "${source_dir}/" REGEX "^[^/]")
  list(TRANSFORM header_entries PREPEND "${source_dir}/" REGEX "^[^/]")
  list(TRANSFORM sources PREPEND "${source_dir}/" REGEX "^[^/]")
  set(odd ${header_entries})
  list(FILTER odd EXCLUDE REGEX "${header_pattern}")
  if(odd)
    list(GET odd 0 path)
    message(FATAL_ERROR "zq_class_archive: the header ${path} has none of the header extensions (${header_extensions})")
  endif()
  set(odd ${sources})
  list(FILTER odd EXCLUDE REGEX "${source_pattern}")
  if(odd)
    list(GET odd 0 path)
    message(FATAL_ERROR "zq_class_archive: the source ${path} has none of the source extensions (${source_extensions})")
  endif()
  set(entries ${unit_entries} ${header_entries})
  list(LENGTH unit_entries from_units)
  list(LENGTH entries count)
  list(TRANSFORM entries REPLACE "^.*/" "" OUTPUT_VARIABLE names)
  list(TRANSFORM names REPLACE "${header_pattern}|${source_pattern}" "")

  # The names, each check in a few commands over the whole list.
  list(FIND names "" index)
  if(NOT index EQUAL -1)
    list(GET entries ${index} path)
    message(FATAL_ERROR "zq_class_archive: `${path}' names no unit")
  endif()
  set(odd ${names})
  list(FILTER odd INCLUDE REGEX "[.| \t]")
  if(odd)
    list(GET odd 0 name)
    message(FATAL_ERROR "zq_class_archive: the unit name `${name}' holds a dot, a blank or a `|': clvault "
                        "would take a dot for the start of an extension, and the others part the fields of "
                        "an environment line")
  endif()
  list(TRANSFORM names TOLOWER OUTPUT_VARIABLE keys)
  string(TOLOWER "${arg_ENVIRONMENT}" env_key)
  if(arg_ENVIRONMENT AND env_key IN_LIST keys)
    message(FATAL_ERROR "zq_class_archive: unit `${arg_ENVIRONMENT}' is named like the environment, whose cache its archive would be")
  endif()
  set(distinct ${keys})
  list(REMOVE_DUPLICATES distinct)
  list(LENGTH distinct different)
  if(NOT different EQUAL count)
    # Rare: find the names, one lookup per unit.
    foreach(key name path IN ZIP_LISTS keys names entries)
      if(DEFINED "_zq_unit_${key}")
        message(FATAL_ERROR "zq_class_archive: two units are named `${name}' (${_zq_unit_${key}} and ${path}); "
                            "their outputs would be the same files")
      endif()
      set("_zq_unit_${key}" "${path}")
    endforeach()
  endif()

  # The files named must be there, and every unit must have a header: one
  # listing of the folders of the units and sources, and set operations on
  # it. Which header and source a unit takes is the find steps' part.
  set(folders ${entries} ${sources})
  list(TRANSFORM folders REPLACE "/[^/]*$" "")
  list(REMOVE_DUPLICATES folders)
  list(TRANSFORM folders REPLACE "([][*?])" "[\\1]")
  list(TRANSFORM folders APPEND "/*")
  # (Listing folders as well spares a status query for every file.)
  file(GLOB present LIST_DIRECTORIES true ${folders})
  set(named ${entries})
  list(FILTER named INCLUDE REGEX "${header_pattern}")
  set(named_sources ${unit_entries})
  list(FILTER named_sources INCLUDE REGEX "${source_pattern}")
  set(missing "")
  if(named OR named_sources OR sources)
    _zq_missing(missing "${present}" ${named} ${named_sources} ${sources})
  endif()
  if(missing)
    list(GET missing 0 path)
    set(kind "source")
    if(path MATCHES "${header_pattern}")
      set(kind "header")
    endif()
    message(FATAL_ERROR "zq_class_archive: the ${kind} ${path} does not exist")
  endif()
  set(stems ${unit_entries})
  list(FILTER stems EXCLUDE REGEX "${header_pattern}")
  list(TRANSFORM stems REPLACE "${source_pattern}" "")
  # The files with their header extensions cut, each cut in one pass of
  # plain replacing over the whole list (a list of regular expressions
  # costs several times as much).
  set(headed "${present};")
  foreach(extension IN LISTS header_extensions)
    string(REPLACE ".${extension};" ";" headed "${headed}")
  endforeach()
  list(REMOVE_ITEM stems ${headed})
  foreach(stem IN LISTS stems)
    set(header "")
    foreach(extension IN LISTS header_extensions)
      if(EXISTS "${stem}.${extension}")
        set(header "${stem}.${extension}")
        break()
      endif()
    endforeach()
    if(NOT header)
      string(REGEX REPLACE "^.*/" "" name "${stem}")
      message(FATAL_ERROR "zq_class_archive: unit `${name}' has no header ${stem}.h (nor .hpp, .hh, .hxx)")
    endif()
  endforeach()

  # The sources of SOURCES by base name. A base name given twice is an error
  # for the unit it names; sources of no unit with one are left out.
  list(TRANSFORM sources REPLACE "^.*/" "" OUTPUT_VARIABLE source_names)
  list(TRANSFORM source_names REPLACE "${source_pattern}" "")
  set(distinct ${source_names})
  list(REMOVE_DUPLICATES distinct)
  list(LENGTH distinct different)
  list(LENGTH sources sources_count)
  if(NOT different EQUAL sources_count)
    # Find the names given twice, one lookup per source.
    set(twice "")
    foreach(name source IN ZIP_LISTS source_names sources)
      if(DEFINED "_zq_source_${name}")
        list(APPEND twice "${name}")
        set("_zq_twice_${name}" "${_zq_source_${name}} and ${source}")
      endif()
      set("_zq_source_${name}" "${source}")
    endforeach()
    set(of_no_unit ${twice})
    list(REMOVE_ITEM of_no_unit ${names})
    set(of_units ${twice})
    list(REMOVE_ITEM of_units ${of_no_unit})
    if(of_units)
      list(GET of_units 0 name)
      message(FATAL_ERROR "zq_class_archive: SOURCES holds two sources of unit `${name}': ${_zq_twice_${name}}")
    endif()
    list(REMOVE_DUPLICATES twice)
    list(TRANSFORM twice REPLACE "([][+.*()^$?|\\\\{}])" "\\\\\\1")
    list(JOIN twice "|" twice)
    list(FILTER source_names EXCLUDE REGEX "^(${twice})$")
    list(FILTER sources EXCLUDE REGEX "/(${twice})${source_pattern}")
  endif()

  # The batches: by default one for each core, of at most 32 units, so that
  # a full build uses every core and a change re-runs few units. A large
  # project gets larger batches: with an environment each batch loads all of
  # it, so there are no more batches than cores; without one, at most four
  # for each core, so that a process is not paid for every 32 units. A batch
  # holds no more than 128 KiB of units on average, as clvault is given
  # them (their paths below the source folder begin with `.src/'); the step
  # hands clvault a longer batch in parts.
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
    string(LENGTH "${entries}" bytes)
    string(LENGTH "${source_dir}" prefix)
    math(EXPR bytes "${bytes} - ${count} * (${prefix} - 4)")
    if(bytes LESS count)
      set(bytes ${count})
    endif()
    math(EXPR fits "131072 * ${count} / ${bytes}")
    if(fits LESS batch_size)
      set(batch_size ${fits})
    endif()
    if(batch_size LESS 1)
      set(batch_size 1)
    endif()
  endif()
  if(NOT batch_size MATCHES "^[0-9]+$" OR batch_size LESS 1)
    message(FATAL_ERROR "zq_class_archive: BATCH_SIZE must be a number of units, not `${batch_size}'")
  endif()

  # What an earlier configuration left for units that are gone: their links
  # (a link of another extension of a unit's name would be read first) and
  # their outputs (the page takes every documentation file). Looked at when
  # the names change; the unit list is then replaced, and the
  # environment starts from it and the page follows it.
  set(env "${arg_ENVIRONMENT}")
  set(units_file "${out}/units.list")
  list(JOIN names "\n" units_text)
  set(units_text "${units_text}\n")
  set(old_text "")
  if(EXISTS "${units_file}")
    file(READ "${units_file}" old_text)
  endif()
  if(NOT old_text STREQUAL "" AND NOT old_text STREQUAL units_text)
    file(GLOB present RELATIVE "${inputs_dir}" LIST_DIRECTORIES false "${inputs_dir}/*")
    list(FILTER present EXCLUDE REGEX "^[.]")
    set(keep "")
    foreach(extension IN LISTS header_extensions source_extensions)
      list(TRANSFORM names APPEND ".${extension}" OUTPUT_VARIABLE linked)
      list(APPEND keep ${linked})
    endforeach()
    if(env)
      list(APPEND keep "${env}.env" "${env}.bak" "${env}.links")
    endif()
    list(REMOVE_ITEM present ${keep})
    list(TRANSFORM present PREPEND "${inputs_dir}/")
    file(GLOB outputs RELATIVE "${out}" LIST_DIRECTORIES false "${out}/*.arc" "${out}/*.doc")
    list(TRANSFORM names APPEND ".arc" OUTPUT_VARIABLE archives)
    list(TRANSFORM names APPEND ".doc" OUTPUT_VARIABLE documents)
    list(REMOVE_ITEM outputs ${archives} ${documents})
    list(TRANSFORM outputs PREPEND "${out}/")
    if(present OR outputs)
      file(REMOVE ${present} ${outputs})
    endif()
  endif()
  if(NOT old_text STREQUAL units_text)
    file(WRITE "${units_file}" "${units_text}")
  endif()

  # The units' paths below the source folder reach it through one link.
  set(source_link "${inputs_dir}/.src")
  set(old_target "")
  if(IS_SYMLINK "${source_link}")
    file(READ_SYMLINK "${source_link}" old_target)
  endif()
  if(NOT old_target STREQUAL source_dir)
    file(REMOVE "${source_link}")
    file(CREATE_LINK "${source_dir}" "${source_link}" RESULT result SYMBOLIC)
    if(result)
      message(FATAL_ERROR "zq_class_archive: cannot make the link ${source_link} to ${source_dir}: ${result}")
    endif()
  endif()

  # The sources by base name, in slices linked into inputs/.sources by
  # steps of their own; the find steps follow all of them (through one mark
  # that a step replaces whenever a slice's links or the sources change).
  set(find_depends "")
  set(has_sources FALSE)
  if(sources)
    set(has_sources TRUE)
    set(sources_file "${out}/sources.list")
    list(JOIN sources "\n" sources_text)
    _zq_write_if_changed("${sources_file}" "${sources_text}\n" changed)
    if(changed)
      file(GLOB present RELATIVE "${inputs_dir}/.sources" LIST_DIRECTORIES false "${inputs_dir}/.sources/*")
      list(REMOVE_ITEM present ${source_names})
      list(TRANSFORM present PREPEND "${inputs_dir}/.sources/")
      if(present)
        file(REMOVE ${present})
      endif()
    endif()
    list(LENGTH sources sources_count)
    _zq_write_slices("${steps_dir}/s" ${batch_size} 0 "${source_names}" "${sources}")
    math(EXPR slices "(${sources_count} + ${batch_size} - 1) / ${batch_size}")
    set(linked "")
    foreach(slice RANGE 1 ${slices})
      add_custom_command(
        OUTPUT "${steps_dir}/s${slice}.link" "${steps_dir}/s${slice}.linked"
        COMMAND ${CMAKE_COMMAND} -DSTEP=sources "-DWORK=${out}" -DSLICE=s${slice}
                "-DRAN=${steps_dir}/s${slice}.link" -P "${step_script}"
        DEPENDS "${steps_dir}/s${slice}.list" "${step_script}"
        COMMENT "zq: ${arg_TARGET}, linking the sources of slice ${slice}"
        VERBATIM)
      list(APPEND linked "${steps_dir}/s${slice}.linked")
    endforeach()
    add_custom_command(
      OUTPUT "${steps_dir}/sources.linked"
      COMMAND ${CMAKE_COMMAND} -E touch "${steps_dir}/sources.linked"
      DEPENDS ${linked} "${sources_file}"
      COMMENT "zq: ${arg_TARGET}, the sources linked"
      VERBATIM)
    set(find_depends "${steps_dir}/sources.linked")
  endif()

  # The environment's outputs: clvault's update over the unit list, and the
  # same lines without their times, on which the documentation steps depend
  # (a source's time changes its line but no documentation file).
  set(environment_outputs "")
  set(units_depends "")
  if(env)
    set(environment_outputs "${out}/${env}.env" "${out}/${env}.links")
    set(units_depends "${out}/${env}.links")
  endif()

  # The batches: a find step and a documenting step each. The first output
  # of every step is touched whenever the step runs, so that a generator
  # without Ninja's `restat' (Make) knows it ran; the others are replaced
  # only when they change, and Ninja then runs nothing after them.
  _zq_write_slices("${steps_dir}/" ${batch_size} 0 "${names}" "${entries}")
  math(EXPR batches "(${count} + ${batch_size} - 1) / ${batch_size}")
  set(found "")
  set(done "")
  foreach(batch RANGE 1 ${batches})
    set(list_file "${steps_dir}/${batch}.list")
    math(EXPR first "(${batch} - 1) * ${batch_size}")
    math(EXPR in_batch "${count} - ${first}")
    if(in_batch GREATER batch_size)
      set(in_batch ${batch_size})
    endif()
    math(EXPR batch_units "${from_units} - ${first}")
    if(batch_units LESS 0)
      set(batch_units 0)
    elseif(batch_units GREATER in_batch)
      set(batch_units ${in_batch})
    endif()
    add_custom_command(
      OUTPUT "${steps_dir}/${batch}.find" "${steps_dir}/${batch}.found"
      COMMAND ${CMAKE_COMMAND} -DSTEP=find "-DWORK=${out}" -DBATCH=${batch} -DFROM_UNITS=${batch_units}
              "-DRAN=${steps_dir}/${batch}.find"
              "-DSOURCE_DIR=${source_dir}" -DSOURCES=${has_sources}
              "-DHEADER_EXTENSIONS=${header_extensions}" "-DSOURCE_EXTENSIONS=${source_extensions}"
              -P "${step_script}"
      DEPENDS "${list_file}" ${find_depends} "${step_script}"
      DEPFILE "${steps_dir}/${batch}.d"
      COMMENT "zq: ${arg_TARGET}, finding the files of batch ${batch} (${in_batch} units)"
      VERBATIM)
    add_custom_command(
      OUTPUT "${steps_dir}/${batch}.units" "${steps_dir}/${batch}.done"
      COMMAND ${CMAKE_COMMAND} -DSTEP=units "-DPROGRAM=${clvault}" "-DWORK=${out}" -DBATCH=${batch}
              "-DRAN=${steps_dir}/${batch}.units"
              "-DSOURCE_DIR=${source_dir}" "-DENVIRONMENT=${env}" "-DOPTIONS=${document_options}"
              -P "${step_script}"
      DEPENDS "${steps_dir}/${batch}.found" "${list_file}" ${units_depends} "${clvault}" "${step_script}"
      COMMENT "clvault: ${arg_TARGET}, batch ${batch} (${in_batch} units)"
      VERBATIM)
    list(APPEND found "${steps_dir}/${batch}.found")
    list(APPEND done "${steps_dir}/${batch}.done")
  endforeach()

  if(env)
    add_custom_command(
      OUTPUT "${steps_dir}/environment" ${environment_outputs}
      COMMAND ${CMAKE_COMMAND} -DSTEP=environment "-DPROGRAM=${clvault}" "-DWORK=${out}"
              "-DRAN=${steps_dir}/environment"
              "-DSOURCE_DIR=${source_dir}" "-DNAME=${env}" -DBATCHES=${batches} -P "${step_script}"
      DEPENDS "${units_file}" ${found} "${clvault}" "${step_script}"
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
      OUTPUT "${steps_dir}/page" "${page}"
      COMMAND ${CMAKE_COMMAND} -DSTEP=page "-DPROGRAM=${pagegen}" "-DWORK=${out}" "-DRAN=${steps_dir}/page"
              "-DDEFINITIONS=${definitions}" "-DPAGE=${page}"
              -P "${step_script}"
      DEPENDS "${units_file}" ${done} "${definitions}" "${pagegen}" "${step_script}"
      COMMENT "pagegen: ${arg_HTML} from ${count} documentation files"
      VERBATIM)
  endif()

  set(all "ALL")
  if(arg_EXCLUDE_FROM_ALL)
    set(all "")
  endif()
  add_custom_target(${arg_TARGET} ${all} DEPENDS ${environment_outputs} ${done} ${page})
endfunction()

cmake_policy(POP)
