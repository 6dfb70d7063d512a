# Which font writes Japanese once the handwriting font is registered: a program of its
# own, since Qt settles a font's fallbacks once per process. It runs twice: with the
# machine's fonts, and with a font configuration that has no Japanese font but the
# handwriting one, where that one must stand in.
add_executable(font_fallback_tests ${CMAKE_CURRENT_SOURCE_DIR}/ui/fonts/HandwritingFallback_test.cpp ${ui_built_images})
target_compile_options(font_fallback_tests PRIVATE ${KELVORA_WARNINGS})
target_compile_definitions(font_fallback_tests PRIVATE KELVORA_BUILD_IMAGES_DIR="${KELVORA_IMAGES_DIR}")
target_include_directories(font_fallback_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui)
target_link_libraries(font_fallback_tests PRIVATE kelvora_ui kelvora_test_support GTest::gtest)
add_dependencies(font_fallback_tests kelvora_images)
gtest_discover_tests(font_fallback_tests DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS ui ENVIRONMENT QT_QPA_PLATFORM=offscreen)

set(kelvora_latin_only_fonts ${CMAKE_CURRENT_BINARY_DIR}/latin-only-fonts.conf)
file(WRITE ${kelvora_latin_only_fonts} "<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>${CMAKE_CURRENT_BINARY_DIR}/latin-only-fonts-cache</cachedir>
</fontconfig>
")
add_test(NAME HandwritingFont.StandsInWhereNoOtherFontCoversJapanese.LatinOnlyFonts
  COMMAND font_fallback_tests --gtest_filter=HandwritingFont.StandsInWhereNoOtherFontCoversJapanese)
set_tests_properties(HandwritingFont.StandsInWhereNoOtherFontCoversJapanese.LatinOnlyFonts PROPERTIES
  LABELS ui ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${kelvora_latin_only_fonts}")
