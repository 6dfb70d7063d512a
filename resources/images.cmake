# The window's pictures. The sources are the SVG files in resources/images; the window
# loads PNG files from the plug-in's data folder, so a small Qt tool renders each SVG at
# the size it declares into ${KELVORA_IMAGES_DIR}, which `install` copies to the data
# folder's "images". The PNG files are build products only.

add_executable(kelvora_svg_to_png ${PROJECT_SOURCE_DIR}/resources/tools/svg_to_png.cpp)
target_compile_options(kelvora_svg_to_png PRIVATE ${KELVORA_WARNINGS})
target_link_libraries(kelvora_svg_to_png PRIVATE ${KELVORA_QT}::Gui ${KELVORA_QT}::Svg)
# A build tool, not code under test: in a sanitizer build it would report the
# uninstrumented Qt's own threads and fail the build.
if(KELVORA_SANITIZE)
  target_compile_options(kelvora_svg_to_png PRIVATE -fno-sanitize=all)
  target_link_options(kelvora_svg_to_png PRIVATE -fno-sanitize=all)
endif()

set(KELVORA_IMAGES_DIR ${CMAKE_BINARY_DIR}/images)
file(MAKE_DIRECTORY ${KELVORA_IMAGES_DIR})
file(GLOB kelvora_image_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/images/*.svg)
set(kelvora_images)
foreach(svg ${kelvora_image_sources})
  get_filename_component(stem ${svg} NAME_WE)
  set(png ${KELVORA_IMAGES_DIR}/${stem}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND kelvora_svg_to_png ${svg} ${png}
    DEPENDS ${svg} kelvora_svg_to_png
    COMMENT "Rendering ${stem}.png"
    VERBATIM)
  list(APPEND kelvora_images ${png})
endforeach()
add_custom_target(kelvora_images ALL DEPENDS ${kelvora_images})
install(FILES ${kelvora_images} DESTINATION ${KELVORA_INSTALL_DATA}/images)
