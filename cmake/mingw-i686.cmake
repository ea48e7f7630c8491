# Toolchain for the 32-bit Windows build: i686-w64-mingw32 cross compilers,
# programs run under Wine.
#
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
#
# Thread model: the "posix" variants of the compilers.  Their libstdc++ has
# the complete C++11 thread support (std::mutex, std::condition_variable,
# std::thread) on top of winpthreads; the "win32" variants of this compiler
# generation lack std::mutex and std::condition_variable, which GoogleTest's
# port header needs.  The winpthreads library is linked statically with the
# rest of the compiler's runtime (below), so it adds no DLL.
#
# Run-time dependencies: every executable and DLL is linked with -static,
# which takes libgcc, libstdc++ and winpthreads from their static archives.
# A built program needs nothing but the system DLLs and our own
# (vessel_runtime.dll and the module DLLs).  Each DLL then carries its own
# copy of the C++ runtime: memory still comes from the one msvcrt heap, but
# no exception may leave a DLL, which no module interface does.
#
# Exports: the module exports are extern "C" __declspec(dllexport) functions
# with the default (cdecl) convention, which i686 PE exports under their plain
# names; no .def file or --kill-at is needed.
#
# Tests run through CMAKE_CROSSCOMPILING_EMULATOR, cmake/wine-run.sh, with a
# Wine prefix kept inside the build tree (<build>/wineprefix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(VHOST_MINGW_TRIPLE i686-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${VHOST_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VHOST_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VHOST_MINGW_TRIPLE}-windres)
find_program(VHOST_MINGW_OBJDUMP NAMES ${VHOST_MINGW_TRIPLE}-objdump REQUIRED)

# Headers and libraries of the target only from the cross environment;
# programs (the build's own tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VHOST_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config is the build machine's: it must see the target's .pc files only
# (none are installed), never the build machine's, whose libraries (cairo)
# cannot be linked into a Windows program.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${VHOST_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The compiler's runtime linked in statically, for programs and DLLs alike.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# MinGW's own C99 printf and scanf family instead of msvcrt's, for C and C++
# alike (libstdc++ already asks for them in C++): "%g" writes two exponent
# digits, "%f" rounds exactly, scanf reads "nan" and "inf", "%zu" and "%lld"
# work, as on Linux.
#
# Floating point in SSE2 registers, not on the x87 stack: every operation on
# a double is then rounded to a double, as on x86-64, and the host's flight
# flies the same numbers on both platforms (x87's 80-bit intermediates make
# positions drift apart in the last digits).  GCC realigns the stack where
# SSE data needs it, since Windows keeps it aligned to 4 bytes only.  The
# heap of 32-bit Windows gives 8-byte alignment, while the compiler takes 16
# for granted: -faligned-new=8 makes new (and the containers' allocations)
# of any type aligned to more than 8 bytes ask for its alignment, so that
# objects holding SSE pairs (the flight model's) are aligned as they say.
set(CMAKE_C_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1 -msse2 -mfpmath=sse -faligned-new=8")

# Test programs run under Wine.  The prefix and the search path of the DLLs
# (the bin folder, where vessel_runtime.dll lies) are given to the wrapper,
# which runs through sh so that it needs no execute permission.
find_program(VHOST_WINE NAMES wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    "/bin/sh;${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix;${CMAKE_BINARY_DIR}/bin")
