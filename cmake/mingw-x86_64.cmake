# The same program for 64-bit Windows. Machines whose kernel runs no 32-bit
# code (ia32 emulation off) run Wine's tests with this build.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QARVEL_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
