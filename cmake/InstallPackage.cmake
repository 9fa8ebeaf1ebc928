# The CMake package installed with the tools: find_package(zq) in a project
# gives the programs and zq_class_archive() (cmake/ZqClassArchive.cmake).
include(CMakePackageConfigHelpers)
set(ZQ_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/zq")
set(ZQ_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/zq")
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/zqConfig.cmake.in ${PROJECT_BINARY_DIR}/zqConfig.cmake
  INSTALL_DESTINATION ${ZQ_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_BINDIR ZQ_INSTALL_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zqConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zqConfig.cmake ${PROJECT_BINARY_DIR}/zqConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/ZqClassArchive.cmake ${CMAKE_CURRENT_LIST_DIR}/ZqRunStep.cmake
        DESTINATION ${ZQ_INSTALL_CMAKEDIR})

if(ZQ_TESTS)
  # The package as a user meets it: installed, then used by a small project.
  add_test(NAME package.user_project
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/test/package.sh ${CMAKE_COMMAND}
                   ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/examples/classes
                   ${PROJECT_BINARY_DIR}/package_test)
  set_tests_properties(package.user_project PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
