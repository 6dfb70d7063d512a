# The crash test's writer process: the settings tests start it, kill it and check the
# files it leaves behind.
add_executable(settings_store_writer ${CMAKE_CURRENT_LIST_DIR}/StoreWriter.cpp)
target_compile_options(settings_store_writer PRIVATE ${KELVORA_WARNINGS})
target_link_libraries(settings_store_writer PRIVATE kelvora_core)
target_include_directories(settings_store_writer PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
if(TARGET settings_tests)
  add_dependencies(settings_tests settings_store_writer)
  target_compile_definitions(settings_tests PRIVATE
    KELVORA_STORE_WRITER="$<TARGET_FILE:settings_store_writer>")
endif()

# Runs every store operation with allocations failing from the n-th on.
add_executable(settings_store_oom ${CMAKE_CURRENT_LIST_DIR}/StoreOutOfMemory.cpp)
target_compile_options(settings_store_oom PRIVATE ${KELVORA_WARNINGS})
target_link_libraries(settings_store_oom PRIVATE kelvora_core)
target_include_directories(settings_store_oom PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
if(TARGET settings_tests)
  add_dependencies(settings_tests settings_store_oom)
  target_compile_definitions(settings_tests PRIVATE
    KELVORA_STORE_OOM="$<TARGET_FILE:settings_store_oom>")
endif()
