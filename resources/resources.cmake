# Embedded resources of the UI library: the Japanese translation, compiled from the .ts
# file at build time, and the handwriting font when it is in the tree. One resource,
# "kelvora_resources", which the library also registers itself (Q_INIT_RESOURCE), so the
# data survives static linking. lrelease and rcc are called directly, so one recipe
# serves Qt 5 and Qt 6.

set(KELVORA_RESOURCE_DIR ${PROJECT_SOURCE_DIR}/resources)
set(kelvora_res_out ${CMAKE_BINARY_DIR}/resources)
file(MAKE_DIRECTORY ${kelvora_res_out})

set(kelvora_qm ${kelvora_res_out}/kelvora_ja.qm)
add_custom_command(OUTPUT ${kelvora_qm}
  COMMAND ${KELVORA_QT}::lrelease -silent ${KELVORA_RESOURCE_DIR}/kelvora_ja.ts -qm ${kelvora_qm}
  DEPENDS ${KELVORA_RESOURCE_DIR}/kelvora_ja.ts
  VERBATIM)

set(kelvora_qrc_entries "    <file alias=\"translations/kelvora_ja.qm\">${kelvora_qm}</file>\n")
set(kelvora_res_depends ${kelvora_qm})
set(KELVORA_FONT_FILE ${KELVORA_RESOURCE_DIR}/fonts/Yomogi-Regular.ttf)
if(EXISTS ${KELVORA_FONT_FILE})
  string(APPEND kelvora_qrc_entries "    <file alias=\"fonts/Yomogi-Regular.ttf\">${KELVORA_FONT_FILE}</file>\n")
  list(APPEND kelvora_res_depends ${KELVORA_FONT_FILE})
endif()
set(kelvora_qrc ${kelvora_res_out}/kelvora_resources.qrc)
file(CONFIGURE OUTPUT ${kelvora_qrc}
  CONTENT "<RCC>\n  <qresource prefix=\"/\">\n${kelvora_qrc_entries}  </qresource>\n</RCC>\n")

set(kelvora_rcc_cpp ${kelvora_res_out}/qrc_kelvora_resources.cpp)
add_custom_command(OUTPUT ${kelvora_rcc_cpp}
  COMMAND ${KELVORA_QT}::rcc --name kelvora_resources -o ${kelvora_rcc_cpp} ${kelvora_qrc}
  DEPENDS ${kelvora_qrc} ${kelvora_res_depends}
  VERBATIM)
target_sources(kelvora_ui PRIVATE ${kelvora_rcc_cpp})
set_source_files_properties(${kelvora_rcc_cpp} PROPERTIES SKIP_AUTOMOC ON)
