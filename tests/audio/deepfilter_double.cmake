# A stand-in for the DeepFilterNet library (halves every sample, records what it was
# given), loaded by audio_tests through the real run-time loader under the real file name.
add_library(kelvora_df_double SHARED ${CMAKE_CURRENT_LIST_DIR}/deepfilter_double.c)
set_target_properties(kelvora_df_double PROPERTIES
  OUTPUT_NAME df
  C_VISIBILITY_PRESET hidden
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/deepfilter_double
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/deepfilter_double)
if(TARGET audio_tests)
  add_dependencies(audio_tests kelvora_df_double)
  target_compile_definitions(audio_tests PRIVATE KELVORA_DF_DOUBLE_PATH="$<TARGET_FILE:kelvora_df_double>")
endif()
