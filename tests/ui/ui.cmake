# The Qt suite: every tests/ui/*_test.cpp in one GoogleTest executable that runs offscreen,
# plus ui_render, a tool that paints each control into PNG files for a look by eye.
find_package(${KELVORA_QT} REQUIRED COMPONENTS Test LinguistTools)

file(GLOB ui_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*_test.cpp)
# The window's pictures come from the build (resources/images.cmake): the suite and the
# render tools depend on them and are pointed at their folder, by ctest's environment and,
# for a run by hand, by BuiltImages.cpp.
set(ui_built_images ${CMAKE_CURRENT_SOURCE_DIR}/ui/BuiltImages.cpp)
add_executable(ui_tests ${ui_test_sources} ${CMAKE_CURRENT_SOURCE_DIR}/ui/UiTestMain.cpp ${ui_built_images})
set_target_properties(ui_tests PROPERTIES AUTOMOC ON)
target_compile_options(ui_tests PRIVATE ${KELVORA_WARNINGS})
target_compile_definitions(ui_tests PRIVATE
  KELVORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  KELVORA_BUILD_IMAGES_DIR="${KELVORA_IMAGES_DIR}"
  KELVORA_LUPDATE="$<TARGET_FILE:${KELVORA_QT}::lupdate>")
target_link_libraries(ui_tests PRIVATE kelvora_ui kelvora_test_support ${KELVORA_QT}::Test GTest::gtest)
add_dependencies(ui_tests kelvora_images)
target_precompile_headers(ui_tests PRIVATE ${KELVORA_QT_PCH} <gtest/gtest.h> <QtTest/QTest>)
gtest_discover_tests(ui_tests DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS ui ENVIRONMENT QT_QPA_PLATFORM=offscreen
    # A second variable in ENVIRONMENT would need a list, which test discovery splits.
    ENVIRONMENT_MODIFICATION KELVORA_IMAGES_DIR=set:${KELVORA_IMAGES_DIR})

# The render tools are for a look by eye, not for the test run: built on request
# (cmake --build <build> --target render_window), so CI does not pay for them.
add_executable(ui_render EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/ui/RenderControls.cpp)
target_compile_options(ui_render PRIVATE ${KELVORA_WARNINGS})
target_link_libraries(ui_render PRIVATE kelvora_ui)

# More render tools, one per page or panel: tests/ui/render/Render<Name>.cpp becomes
# render_<name>, which paints its subject into PNG files in the folder it is given.
file(GLOB ui_render_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/render/*.cpp)
foreach(src ${ui_render_sources})
  get_filename_component(stem ${src} NAME_WE)
  string(REGEX REPLACE "^Render" "" stem ${stem})
  string(TOLOWER ${stem} stem)
  add_executable(render_${stem} EXCLUDE_FROM_ALL ${src} ${ui_built_images})
  target_compile_options(render_${stem} PRIVATE ${KELVORA_WARNINGS})
  target_compile_definitions(render_${stem} PRIVATE KELVORA_BUILD_IMAGES_DIR="${KELVORA_IMAGES_DIR}")
  add_dependencies(render_${stem} kelvora_images)
  target_include_directories(render_${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/ui)
  target_link_libraries(render_${stem} PRIVATE kelvora_ui kelvora_test_support ${KELVORA_QT}::Test)
endforeach()
