# The host test: the real libobs loads the built module file. It needs an X display
# (scripts/test.sh runs ctest under xvfb-run -a) and skips without one.

# The module's data folder as an install lays it out (data/, the rendered pictures, the
# model folder when there is one), assembled in the build tree for the host to find.
set(KELVORA_BUILD_DATA ${CMAKE_BINARY_DIR}/plugin-data)
set(kelvora_data_commands
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KELVORA_BUILD_DATA}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data ${KELVORA_BUILD_DATA}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${KELVORA_IMAGES_DIR} ${KELVORA_BUILD_DATA}/images)
if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/resources/models)
  list(APPEND kelvora_data_commands COMMAND ${CMAKE_COMMAND} -E copy_directory
    ${PROJECT_SOURCE_DIR}/resources/models ${KELVORA_BUILD_DATA}/models)
endif()
add_custom_target(kelvora_build_data ${kelvora_data_commands} VERBATIM)
add_dependencies(kelvora_build_data kelvora_images)

# The filter state's link to its host settings, without a host.
add_executable(plugin_state_tests ${CMAKE_CURRENT_LIST_DIR}/PublishedKeeper_test.cpp)
target_compile_options(plugin_state_tests PRIVATE ${KELVORA_WARNINGS})
target_link_libraries(plugin_state_tests PRIVATE kelvora_test_support GTest::gtest_main)
gtest_discover_tests(plugin_state_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)

find_package(X11 REQUIRED)
add_executable(plugin_host_tests ${CMAKE_CURRENT_LIST_DIR}/HostModule_test.cpp)
target_compile_options(plugin_host_tests PRIVATE ${KELVORA_WARNINGS})
target_compile_definitions(plugin_host_tests PRIVATE
  KELVORA_MODULE_FILE="$<TARGET_FILE:Kelvora>"
  KELVORA_MODULE_DATA="${KELVORA_BUILD_DATA}")
target_link_libraries(plugin_host_tests PRIVATE kelvora_test_support kelvora_core GTest::gtest_main PkgConfig::LIBOBS X11::X11)
add_dependencies(plugin_host_tests Kelvora kelvora_build_data)
# One process on purpose: libobs is process-global; the checks run in any order and the
# suite shuts the host down after them to see the module unload.
add_test(NAME plugin.HostModule COMMAND plugin_host_tests)
set_tests_properties(plugin.HostModule PROPERTIES LABELS host TIMEOUT 120
  SKIP_REGULAR_EXPRESSION "no X display|cannot open X display")

# The window in the real host: a Qt application of the module's Qt in the process.
find_package(${KELVORA_QT} REQUIRED COMPONENTS Test)
add_executable(plugin_window_tests ${CMAKE_CURRENT_LIST_DIR}/HostWindow_test.cpp)
target_compile_options(plugin_window_tests PRIVATE ${KELVORA_WARNINGS})
target_compile_definitions(plugin_window_tests PRIVATE
  KELVORA_MODULE_FILE="$<TARGET_FILE:Kelvora>"
  KELVORA_MODULE_DATA="${KELVORA_BUILD_DATA}")
target_link_libraries(plugin_window_tests PRIVATE kelvora_test_support kelvora_core GTest::gtest
  PkgConfig::LIBOBS X11::X11 ${KELVORA_QT}::Widgets ${KELVORA_QT}::Test)
# The test defines obs_source_get_settings to see whether the module still reaches a
# source the host has destroyed; exported, it comes before libobs' for the module too.
target_link_options(plugin_window_tests PRIVATE -Wl,--export-dynamic-symbol=obs_source_get_settings)
target_link_libraries(plugin_window_tests PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(plugin_window_tests Kelvora kelvora_build_data)
add_test(NAME plugin.HostWindow COMMAND plugin_window_tests)
set_tests_properties(plugin.HostWindow PROPERTIES LABELS host TIMEOUT 180
  SKIP_REGULAR_EXPRESSION "no X display|cannot open X display")

add_test(NAME plugin.SystemInstallLayout
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_system_install.sh ${CMAKE_BINARY_DIR})
set_tests_properties(plugin.SystemInstallLayout PROPERTIES LABELS host)
