# DLLs that a host loads and unloads again and again over a long life (the
# conduit, and the stand-ins that come and go with it): every load must give
# back at unload what it took. Included by cmake/windows.cmake.
#
#   zov_unloadable_module(TARGET)
#
# - Linked with the runtime of the win32 thread model (libstdc++, libgcc and
#   their start files from the -win32 compiler's folder, no winpthreads):
#   winpthreads keeps a TLS index, an event, a thread handle and its thread
#   record from every load. The objects stay those of the build's -posix
#   compiler; they use no thread primitive, and one that did would not link.
# - With platform/win/unloadable/module_runtime.cpp, which gives back what
#   the runtime itself makes at load (see there).
# The module's own code must not make what no unload gives back either, such
# as a function-local static with a constructor: its thread-safe guard makes
# a process-wide lock that is never closed.

execute_process(
  COMMAND ${ZOV_MINGW_TRIPLET}-g++-win32 -print-libgcc-file-name
  OUTPUT_VARIABLE ZOV_WIN32_THREADS_LIBGCC
  OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE ZOV_WIN32_THREADS_RESULT)
if(NOT ZOV_WIN32_THREADS_RESULT EQUAL 0 OR NOT EXISTS "${ZOV_WIN32_THREADS_LIBGCC}")
  message(FATAL_ERROR "no ${ZOV_MINGW_TRIPLET}-g++-win32: the unloadable DLLs need the win32 thread model's runtime")
endif()
get_filename_component(ZOV_WIN32_THREADS_LIB_DIR "${ZOV_WIN32_THREADS_LIBGCC}" DIRECTORY)

function(zov_unloadable_module target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/win/unloadable/module_runtime.cpp)
  # -B puts the win32 runtime's folder before the driver's own; -no-pthread
  # drops the -lpthread that the -posix driver adds.
  target_link_options(${target} PRIVATE
    -B${ZOV_WIN32_THREADS_LIB_DIR}/ -no-pthread
    -Wl,--wrap=__register_frame_info,--wrap=__deregister_frame_info)
endfunction()
