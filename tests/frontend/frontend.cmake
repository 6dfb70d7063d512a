# The module in the real OBS Studio front end: run_obs.py starts the installed `obs` under
# its own Xvfb, in a temporary home with Zumari and a probe module in the per-user plug-in
# folder, and the probe plays the user's part (see FrontendProbe.cpp).
#
# Three tests:
#   frontend.HostQtModule          a module built for the front end's Qt opens its window
#   frontend.HostQtModuleJapanese  the same with OBS's interface in Japanese
#   frontend.OtherQtModule         a module built for the other Qt answers "Open" with a
#                                  warning
# This build's module serves the test of its kind; KELVORA_OTHER_QT_MODULE names a module
# file built for the other Qt major version (another build's Kelvora.so) for the other
# test, which reports skipped without it. The probe is built against the front end's Qt,
# whichever the UI uses.
set(KELVORA_OTHER_QT_MODULE "" CACHE FILEPATH
  "Kelvora.so built for the other Qt major version, for the front-end test (optional)")

if(NOT KELVORA_OBS_EXECUTABLE OR NOT kelvora_host_qt_major)
  message(STATUS "Zumari: no OBS Studio front end found; no front-end tests")
  return()
endif()
find_package(Qt${kelvora_host_qt_major} 5.15 QUIET COMPONENTS Widgets)
find_package(Python3 QUIET COMPONENTS Interpreter)
find_package(X11 QUIET)
if(NOT Qt${kelvora_host_qt_major}Widgets_FOUND OR NOT Python3_Interpreter_FOUND OR NOT X11_FOUND)
  message(STATUS "Zumari: the front-end tests need Qt ${kelvora_host_qt_major} Widgets, Python 3 and Xlib; not built")
  return()
endif()

# No moc: the probe's objects need no signals of their own, and a build whose UI uses the
# other Qt keeps one moc.
add_library(kelvora_frontend_probe MODULE
  ${CMAKE_CURRENT_LIST_DIR}/FrontendProbe.cpp ${CMAKE_CURRENT_LIST_DIR}/XWindows.cpp)
set_target_properties(kelvora_frontend_probe PROPERTIES PREFIX "")
target_compile_options(kelvora_frontend_probe PRIVATE ${KELVORA_WARNINGS})
# Only the header-only helpers of tests/support: the probe links none of our libraries.
target_include_directories(kelvora_frontend_probe PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_options(kelvora_frontend_probe PRIVATE -Wl,--no-undefined)
target_link_libraries(kelvora_frontend_probe PRIVATE
  PkgConfig::LIBOBS ${OBS_FRONTEND_API} Qt${kelvora_host_qt_major}::Widgets X11::X11)
add_dependencies(kelvora_frontend_probe Kelvora kelvora_build_data)

set(kelvora_frontend_modules --module $<TARGET_FILE:Kelvora>)
if(KELVORA_OTHER_QT_MODULE)
  list(APPEND kelvora_frontend_modules --module ${KELVORA_OTHER_QT_MODULE})
endif()
foreach(run host host-ja other)
  set(role host)
  set(language en-US)
  if(run STREQUAL "host")
    set(test_name frontend.HostQtModule)
  elseif(run STREQUAL "host-ja")
    set(test_name frontend.HostQtModuleJapanese)
    set(language ja-JP)
  else()
    set(test_name frontend.OtherQtModule)
    set(role other)
  endif()
  add_test(NAME ${test_name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_obs.py
      --role ${role} --language ${language} --obs ${KELVORA_OBS_EXECUTABLE}
      --probe $<TARGET_FILE:kelvora_frontend_probe> --data ${KELVORA_BUILD_DATA}
      ${kelvora_frontend_modules}
      --out ${CMAKE_BINARY_DIR}/frontend-${run})
  # Each run has its own X server and home, so they may run side by side.
  set_tests_properties(${test_name} PROPERTIES LABELS frontend TIMEOUT 180 SKIP_RETURN_CODE 77)
endforeach()
