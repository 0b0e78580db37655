# The engine compiled with the branch and call counts of a training run (GCC), in the two
# passes of scripts/build-trained.sh: KV4_ENGINE_PROFILE "generate" counts, "use" reads.
set(KV4_ENGINE_PROFILE "" CACHE STRING
    "Profile-guided engine: generate (count a training run) or use (compile with its counts)")
set_property(CACHE KV4_ENGINE_PROFILE PROPERTY STRINGS "" generate use)

if(KV4_ENGINE_PROFILE)
  if(NOT KV4_ENGINE_PROFILE MATCHES "^(generate|use)$")
    message(FATAL_ERROR "KV4_ENGINE_PROFILE is generate, use or empty, not \"${KV4_ENGINE_PROFILE}\"")
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR KV4_SANITIZE OR KV4_SANITIZE_THREAD)
    message(FATAL_ERROR "KV4_ENGINE_PROFILE needs GCC and a build without sanitizers")
  endif()
  # Link-time optimization in both passes, so that the counted code is the code compiled
  # with the counts; the counts then also guide the inlining across the engine's files.
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  if(KV4_BUILD_TESTS)
    # Plain object code beside the optimizer's, for the test that links without it.
    add_compile_options(-ffat-lto-objects)
  endif()
endif()

# kv4_engine_profile(target): the pass's options on the engine library.
function(kv4_engine_profile target)
  if(KV4_ENGINE_PROFILE STREQUAL "generate")
    # The training program runs one thread.
    target_compile_options(${target} PRIVATE -fprofile-generate -fprofile-update=single)
    # The counting runtime, in every program that links the engine.
    target_link_libraries(${target} INTERFACE gcov)
  elseif(KV4_ENGINE_PROFILE STREQUAL "use")
    # Code the run never reached is compiled as without counts (not for size), and a file
    # changed since the run keeps its counts where they still fit.
    target_compile_options(${target} PRIVATE -fprofile-use -fprofile-partial-training
                           -fprofile-correction -Wno-missing-profile -Wno-coverage-mismatch)
  endif()
endfunction()
