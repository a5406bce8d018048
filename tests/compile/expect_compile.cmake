# One case of tests/compile/platform_lifetime.cpp, compiled twice (syntax
# only): with an lvalue context it must compile, with a temporary one it
# must fail, and fail because the constructor for a temporary is deleted.
#
#   cmake -DCOMPILER=... -DSOURCE_DIR=... -DCASE=N -DCLASS=NAME -P expect_compile.cmake
foreach(var COMPILER SOURCE_DIR CASE CLASS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()

function(compile_case temporary result output)
  execute_process(
    COMMAND ${COMPILER} -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I${SOURCE_DIR}
      -DZOV_CASE=${CASE} -DZOV_TEMPORARY_CONTEXT=${temporary}
      ${SOURCE_DIR}/tests/compile/platform_lifetime.cpp
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

compile_case(0 status out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CLASS} with an lvalue context does not compile:\n${out}")
endif()

compile_case(1 status out)
if(status EQUAL 0)
  message(FATAL_ERROR "${CLASS} compiles with a temporary context, which it would keep a pointer to")
endif()
# GCC: "use of deleted function 'zov::X::X(const zov::Platform&&...)'";
# Clang: "call to deleted constructor of 'zov::X'".
if(NOT out MATCHES "deleted (function|constructor)[^\n]*zov::${CLASS}")
  message(FATAL_ERROR "${CLASS} with a temporary context fails for another reason:\n${out}")
endif()
message(STATUS "${CLASS}: an lvalue context compiles, a temporary one is refused")
