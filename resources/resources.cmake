# Embedded resources of the UI library: the Japanese translation, compiled from the .ts
# file at build time, and the handwriting font when it is in the tree. One resource,
# "kelvora_resources", which the library also registers itself (Q_INIT_RESOURCE), so the
# data survives static linking.

set(KELVORA_RESOURCE_DIR ${PROJECT_SOURCE_DIR}/resources)

set_source_files_properties(${KELVORA_RESOURCE_DIR}/kelvora_ja.ts
  PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/translations)
qt_add_lrelease(kelvora_ui
  TS_FILES ${KELVORA_RESOURCE_DIR}/kelvora_ja.ts
  QM_FILES_OUTPUT_VARIABLE KELVORA_QM_FILES)
set_source_files_properties(${KELVORA_QM_FILES}
  PROPERTIES QT_RESOURCE_ALIAS translations/kelvora_ja.qm)
set(KELVORA_RESOURCE_FILES ${KELVORA_QM_FILES})

set(KELVORA_FONT_FILE ${KELVORA_RESOURCE_DIR}/fonts/Yomogi-Regular.ttf)
if(EXISTS ${KELVORA_FONT_FILE})
  set_source_files_properties(${KELVORA_FONT_FILE}
    PROPERTIES QT_RESOURCE_ALIAS fonts/Yomogi-Regular.ttf)
  list(APPEND KELVORA_RESOURCE_FILES ${KELVORA_FONT_FILE})
endif()

qt_add_resources(kelvora_ui kelvora_resources PREFIX / FILES ${KELVORA_RESOURCE_FILES})
