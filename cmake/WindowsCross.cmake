# The Windows build (64-bit, cross-compiled with mingw-w64 through
# cmake/mingw-w64-x86_64.cmake): everything that needs neither Qt nor libobs, since no
# Windows build of either is at hand. settings/ and diagnosis/ are built and linked
# whole; every file of audio/ is compiled, but libebur128 and SoundTouch have no Windows
# build here, so only the programs that need neither link audio objects (the static
# library hands a program only the objects it uses). The settings tests and the neural
# filter loader's test (with its test-double library as a DLL) run under Wine.

set(KELVORA_WARNINGS -Wall -Wextra)
find_package(Threads REQUIRED)

# A Windows program with no DLLs of the compiler beside it: Wine and a user's machine
# alike find everything in the file.
add_link_options(-static -static-libgcc -static-libstdc++)
# The settings tests write and read Japanese names; the sources are UTF-8 and so are the
# narrow strings in the programs, whatever the build machine's code page.
add_compile_options(-finput-charset=UTF-8 -fexec-charset=UTF-8)

# The two libraries' headers describe the same interface on every system; they are taken
# from the build machine's development packages into a folder of their own, so that no
# other host header can come in with them.
set(kelvora_dep_headers ${CMAKE_BINARY_DIR}/dependency-headers)
find_file(KELVORA_EBUR128_H ebur128.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(KELVORA_SOUNDTOUCH_DIR SoundTouch.h PATHS /usr/include/soundtouch NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KELVORA_EBUR128_H OR NOT KELVORA_SOUNDTOUCH_DIR)
  message(FATAL_ERROR "the Windows build compiles audio/ against the headers of libebur128-dev and libsoundtouch-dev")
endif()
configure_file(${KELVORA_EBUR128_H} ${kelvora_dep_headers}/ebur128.h COPYONLY)
file(GLOB kelvora_soundtouch_headers ${KELVORA_SOUNDTOUCH_DIR}/*.h)
foreach(h ${kelvora_soundtouch_headers})
  get_filename_component(name ${h} NAME)
  configure_file(${h} ${kelvora_dep_headers}/soundtouch/${name} COPYONLY)
endforeach()

file(GLOB KELVORA_CORE_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/audio/*.cpp ${PROJECT_SOURCE_DIR}/settings/*.cpp ${PROJECT_SOURCE_DIR}/diagnosis/*.cpp)
list(APPEND KELVORA_CORE_SOURCES ${PROJECT_SOURCE_DIR}/plugin/ObsFilterState.cpp)
add_library(kelvora_core STATIC ${KELVORA_CORE_SOURCES})
target_include_directories(kelvora_core PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(kelvora_core SYSTEM PRIVATE ${kelvora_dep_headers} ${kelvora_dep_headers}/soundtouch)
target_compile_options(kelvora_core PRIVATE ${KELVORA_WARNINGS})
target_link_libraries(kelvora_core PUBLIC Threads::Threads)

if(NOT KELVORA_TESTS)
  return()
endif()

# GoogleTest from Debian's source package, built by the same compiler. Its own Win32
# threading rather than winpthreads. Its targets hand their headers on as system headers
# themselves (its target_include_directories SYSTEM INTERFACE), so that our warnings do
# not stop in them; add_subdirectory's own SYSTEM would need CMake 3.25.
set(kelvora_googletest_src /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${kelvora_googletest_src} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

enable_testing()
set(kelvora_tests ${PROJECT_SOURCE_DIR}/tests)

add_library(kelvora_test_support STATIC ${kelvora_tests}/support/TempDir.cpp ${kelvora_tests}/support/RealtimeGuard.cpp
  ${kelvora_tests}/support/ChildProcess.cpp)
target_include_directories(kelvora_test_support PUBLIC ${PROJECT_SOURCE_DIR} ${kelvora_tests})
target_compile_options(kelvora_test_support PRIVATE ${KELVORA_WARNINGS})
target_link_libraries(kelvora_test_support PUBLIC kelvora_core gtest)

# The settings suite whole, with its writer process. The allocation-failure helper is left
# out: its thousands of store runs would take well over half an hour under Wine, and the
# test that starts it says so.
file(GLOB kelvora_settings_tests CONFIGURE_DEPENDS ${kelvora_tests}/settings/*_test.cpp)
add_executable(settings_tests ${kelvora_settings_tests})
add_executable(settings_store_writer ${kelvora_tests}/settings/StoreWriter.cpp)
# Named relative to the test program's folder: the build machine's paths mean nothing to
# a Windows program.
target_compile_definitions(settings_tests PRIVATE
  KELVORA_STORE_WRITER="$<TARGET_FILE_NAME:settings_store_writer>")
add_dependencies(settings_tests settings_store_writer)

# The neural filter's driver and run-time loader, with the stand-in library as df.dll.
add_executable(deepfilter_tests ${kelvora_tests}/audio/DeepFilter_test.cpp)
add_library(kelvora_df_double SHARED ${kelvora_tests}/audio/deepfilter_double.c)
set_target_properties(kelvora_df_double PROPERTIES OUTPUT_NAME df PREFIX ""
  C_VISIBILITY_PRESET hidden
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/deepfilter_double)
target_compile_definitions(deepfilter_tests PRIVATE KELVORA_DF_DOUBLE_PATH="deepfilter_double/df.dll")
add_dependencies(deepfilter_tests kelvora_df_double)

foreach(t settings_tests deepfilter_tests settings_store_writer)
  target_compile_options(${t} PRIVATE ${KELVORA_WARNINGS})
  target_link_libraries(${t} PRIVATE kelvora_test_support)
endforeach()
foreach(t settings_tests deepfilter_tests)
  target_link_libraries(${t} PRIVATE gtest_main)
  # One Wine start per program rather than per test: starting a Windows program under
  # Wine costs about a second.
  add_test(NAME ${t} COMMAND ${t} --gtest_color=no)
  set_tests_properties(${t} PROPERTIES LABELS windows TIMEOUT 600)
endforeach()
