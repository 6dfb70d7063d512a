# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix flavour is the one whose libstdc++ has std::thread and std::mutex. What it
# builds is the part without Qt and libobs (cmake/WindowsCross.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kelvora_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kelvora_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kelvora_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kelvora_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kelvora_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test programs run under Wine; ctest starts them through it.
find_program(KELVORA_WINE NAMES wine wine64)
if(KELVORA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KELVORA_WINE})
endif()
