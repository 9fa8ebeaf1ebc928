# zq_class_archive(): the class archives, documentation files, environment
# and HTML page of a project's class units, as build steps.
#
#   zq_class_archive(TARGET <name> UNITS <unit>...
#                    [ENVIRONMENT <name>] [HTML <file>] [DEFINITIONS <word.def>]
#                    [SOURCE_DIR <dir>] [BATCH_SIZE <n>] [EXCLUDE_FROM_ALL])
#
# A unit `src/account` is the header src/account.h and the source
# src/account.cpp under SOURCE_DIR (default: the current source folder).
# Everything is written into the build tree, in the folder <name> of the
# current binary folder: <unit>.arc and <unit>.doc for every unit, with
# ENVIRONMENT also <env>.env (clvault's update over the units) and the
# documentation files then made with it (subclasses and classes used), and
# with HTML the page that pagegen makes from the documentation files under
# DEFINITIONS (default: the installed html.def). The source tree is never
# written: clvault finds the inputs along BROWSE.
#
# The units go to clvault in batches (BATCH_SIZE units each, by default
# enough batches for the cores of this machine), one build step per batch,
# so that a full build runs on every core while a changed header re-runs
# only its batch and what depends on its outputs. Steps whose outputs come
# out byte for byte as before leave them as they were, and Ninja then runs
# nothing after them. A unit that clvault cannot read, or a tool that
# fails, fails the step with clvault's messages.

# The function keeps the policies it is defined under, whatever the project's.
cmake_policy(PUSH)
cmake_policy(VERSION 3.21)

function(zq_class_archive)
  cmake_parse_arguments(PARSE_ARGV 0 arg "EXCLUDE_FROM_ALL"
                        "TARGET;ENVIRONMENT;HTML;DEFINITIONS;SOURCE_DIR;BATCH_SIZE" "UNITS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zq_class_archive: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET OR NOT arg_UNITS)
    message(FATAL_ERROR "zq_class_archive: TARGET and UNITS are required")
  endif()
  if(NOT TARGET zq::clvault)
    message(FATAL_ERROR "zq_class_archive: the program clvault was not found")
  endif()
  if(arg_HTML AND NOT TARGET zq::pagegen)
    message(FATAL_ERROR "zq_class_archive: HTML needs the program pagegen, which was not found")
  endif()
  set(source_dir "${CMAKE_CURRENT_SOURCE_DIR}")
  if(arg_SOURCE_DIR)
    get_filename_component(source_dir "${arg_SOURCE_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}")
  set(step_script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZqRunStep.cmake")
  get_target_property(clvault zq::clvault IMPORTED_LOCATION)
  file(MAKE_DIRECTORY "${out}")

  # The units: their files, their names for clvault (the base names, found
  # along BROWSE) and the folders that BROWSE lists.
  set(names "")
  set(folders "")
  set(seen "")
  foreach(unit IN LISTS arg_UNITS)
    get_filename_component(name "${unit}" NAME)
    get_filename_component(folder "${source_dir}/${unit}" DIRECTORY)
    foreach(extension IN ITEMS h cpp)
      if(NOT EXISTS "${folder}/${name}.${extension}")
        message(FATAL_ERROR "zq_class_archive: unit `${unit}' has no ${folder}/${name}.${extension}")
      endif()
    endforeach()
    string(TOLOWER "${name}" key)
    if(key IN_LIST seen)
      message(FATAL_ERROR "zq_class_archive: two units are named `${name}'; their outputs would be the same files")
    endif()
    if(arg_ENVIRONMENT AND name STREQUAL arg_ENVIRONMENT)
      message(FATAL_ERROR "zq_class_archive: unit `${unit}' is named like the environment, whose cache its archive would be")
    endif()
    list(APPEND seen "${key}")
    list(APPEND names "${name}")
    list(APPEND folders "${folder}")
    set(files_${name} "${folder}/${name}.h" "${folder}/${name}.cpp")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  string(REPLACE ";" ":" browse "${folders}")
  list(LENGTH names count)

  set(all_inputs "")
  foreach(name IN LISTS names)
    list(APPEND all_inputs ${files_${name}})
  endforeach()

  # The environment: clvault's update over the unit list, and the same
  # lines without their times, on which the documentation steps depend
  # (a source's time changes its line but no documentation file).
  set(environment_outputs "")
  if(arg_ENVIRONMENT)
    set(env "${arg_ENVIRONMENT}")
    set(units_file "${out}/${env}.units")
    string(REPLACE ";" "\n" units_text "${names}")
    set(units_text "${units_text}\n")
    set(old_text "")
    if(EXISTS "${units_file}")
      file(READ "${units_file}" old_text)
    endif()
    if(NOT old_text STREQUAL units_text)
      file(WRITE "${units_file}" "${units_text}")
    endif()
    add_custom_command(
      OUTPUT "${out}/${env}.env" "${out}/${env}.links"
      COMMAND ${CMAKE_COMMAND} -DSTEP=environment "-DPROGRAM=${clvault}" "-DWORK=${out}"
              "-DBROWSE=${browse}" "-DNAME=${env}" -P "${step_script}"
      DEPENDS "${units_file}" ${all_inputs} "${clvault}" "${step_script}"
      COMMENT "clvault: environment ${env}.env of ${count} units"
      VERBATIM)
    set(environment_outputs "${out}/${env}.env" "${out}/${env}.links")
  endif()

  # The batches.
  set(batch_size "${arg_BATCH_SIZE}")
  if(NOT batch_size)
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
    if(NOT cores OR cores LESS 1)
      set(cores 1)
    endif()
    math(EXPR batch_size "(${count} + ${cores} - 1) / ${cores}")
    if(batch_size GREATER 32)
      set(batch_size 32)
    endif()
  endif()
  if(batch_size LESS 1)
    set(batch_size 1)
  endif()

  math(EXPR batches "(${count} + ${batch_size} - 1) / ${batch_size}")
  set(all_outputs ${environment_outputs})
  set(docs "")
  set(batch "")
  set(batch_number 0)
  set(index 0)
  foreach(name IN LISTS names)
    list(APPEND batch "${name}")
    math(EXPR index "${index} + 1")
    list(LENGTH batch in_batch)
    if(in_batch EQUAL batch_size OR index EQUAL count)
      math(EXPR batch_number "${batch_number} + 1")
      set(inputs "")
      set(outputs "")
      foreach(member IN LISTS batch)
        list(APPEND inputs ${files_${member}})
        list(APPEND outputs "${out}/${member}.arc" "${out}/${member}.doc")
        list(APPEND docs "${member}.doc")
      endforeach()
      if(arg_ENVIRONMENT)
        list(APPEND inputs "${out}/${env}.links")
      endif()
      add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -DSTEP=units "-DPROGRAM=${clvault}" "-DWORK=${out}"
                "-DBROWSE=${browse}" "-DENVIRONMENT=${arg_ENVIRONMENT}" "-DNAMES=${batch}"
                -P "${step_script}"
        DEPENDS ${inputs} "${clvault}" "${step_script}"
        COMMENT "clvault: ${arg_TARGET}, batch ${batch_number} of ${batches}"
        VERBATIM)
      list(APPEND all_outputs ${outputs})
      set(batch "")
    endif()
  endforeach()

  # The page.
  if(arg_HTML)
    get_filename_component(html "${arg_HTML}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    if(arg_DEFINITIONS)
      get_filename_component(definitions "${arg_DEFINITIONS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    else()
      set(definitions "${ZQ_DATA_DIR}/pagegen/html.def")
    endif()
    get_target_property(pagegen zq::pagegen IMPORTED_LOCATION)
    set(doc_paths "")
    foreach(doc IN LISTS docs)
      list(APPEND doc_paths "${out}/${doc}")
    endforeach()
    add_custom_command(
      OUTPUT "${html}"
      BYPRODUCTS "${out}/classes.out" "${out}/word.def"
      COMMAND ${CMAKE_COMMAND} -DSTEP=page "-DPROGRAM=${pagegen}" "-DWORK=${out}"
              "-DDEFINITIONS=${definitions}" "-DDOCS=${docs}" "-DPAGE=${html}" -P "${step_script}"
      DEPENDS ${doc_paths} "${definitions}" "${pagegen}" "${step_script}"
      COMMENT "pagegen: ${arg_HTML} from ${count} documentation files"
      VERBATIM)
    list(APPEND all_outputs "${html}")
  endif()

  set(all "ALL")
  if(arg_EXCLUDE_FROM_ALL)
    set(all "")
  endif()
  add_custom_target(${arg_TARGET} ${all} DEPENDS ${all_outputs})
endfunction()

cmake_policy(POP)
