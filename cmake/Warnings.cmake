# Strict warnings for every target of ours; -Werror on request (CI).
add_library(qz_warnings INTERFACE)
target_compile_options(qz_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
  -Wmisleading-indentation -Wduplicated-cond -Wlogical-op -Wuseless-cast)
# GCC 12 reports false null dereferences from inlined standard containers at -O2 and above; the
# debug build (the one CI runs the tests in) keeps the check.
target_compile_options(qz_warnings INTERFACE $<$<CONFIG:Debug>:-Wnull-dereference>)
if(QZ_WERROR)
  target_compile_options(qz_warnings INTERFACE -Werror)
endif()

# GCC's undefined-behaviour set leaves out a float converted to an integer it does not fit
# (float-cast-overflow); the sizes and indices computed from coordinates are checked for it too.
add_library(qz_sanitize INTERFACE)
if(QZ_SANITIZE AND QZ_TSAN)
  message(FATAL_ERROR "QZ_SANITIZE and QZ_TSAN cannot be on together: a program takes one of the two")
endif()
if(QZ_TSAN)
  # The core runs undo snapshots, visibility and bounds on a pool of threads: ThreadSanitizer
  # reports every data race of the test programs and stops them at the first.
  target_compile_options(qz_sanitize INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(qz_sanitize INTERFACE -fsanitize=thread)
endif()
if(QZ_SANITIZE)
  target_compile_options(qz_sanitize INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                               -fno-omit-frame-pointer
                                               -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(qz_sanitize INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
