# Cross toolchain for the windows build: 32-bit x86 Windows with mingw-w64.
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
#
# The -posix compilers: the win32 thread model's libstdc++ has no std::mutex,
# which GoogleTest needs.
# The DLLs link the win32 model's runtime (cmake/unloadable_module.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZOV_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZOV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZOV_MINGW_TRIPLET}-windres)
set(CMAKE_DLLTOOL ${ZOV_MINGW_TRIPLET}-dlltool)
set(CMAKE_OBJDUMP ${ZOV_MINGW_TRIPLET}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${ZOV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE arithmetic: every product rounds to double whatever floating-point
# control word the loading host left set. mingw's own printf family, so that
# formatting gives the same text as glibc.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -D__USE_MINGW_ANSI_STDIO=1")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -D__USE_MINGW_ANSI_STDIO=1")

# The C runtime support and libstdc++ linked in, so that every binary imports
# only system DLLs (and SYNC20.dll / HSLOG20.dll).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
