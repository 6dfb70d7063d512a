# The handwriting font registered just after fontconfig has found a newly installed font:
# a program of its own on a font configuration that it writes itself, all its cases in one
# process, since the rescan it waits for happens once. What it guards against, a read of
# memory fontconfig has freed, shows for certain only under AddressSanitizer, so it is
# built also where the widget suite is left out (the sanitizer builds run the label
# "fonts").
if(TARGET PkgConfig::FONTCONFIG)
  add_executable(font_rescan_tests ${CMAKE_CURRENT_LIST_DIR}/FontconfigRescan_test.cpp)
  target_compile_options(font_rescan_tests PRIVATE ${KELVORA_WARNINGS})
  target_link_libraries(font_rescan_tests PRIVATE kelvora_ui kelvora_test_support PkgConfig::FONTCONFIG GTest::gtest)
  add_test(NAME fonts.FontconfigRescan COMMAND font_rescan_tests)
  set_tests_properties(fonts.FontconfigRescan PROPERTIES LABELS "ui;fonts" ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
