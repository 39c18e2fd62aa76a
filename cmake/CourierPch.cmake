# Precompiled headers: what nearly every file includes is parsed once per build, not once per file.
# engine/core/GameObject.h with glm and the standard library is about 100,000 lines; test files add
# GoogleTest and GoogleMock. One header is built for the libraries and one for the tests, and every
# target reuses one of them (REUSE_FROM), so it is compiled twice in all.
#
# The headers reach every file of those targets, so a file that forgets an include still builds
# here; the sanitizer build of tools/test turns COURIER_PCH off and catches it.

# A precompiled header serves only files compiled with the same macros. SDL's flags bring
# -D_REENTRANT (a no-op with glibc) to the files that use it: every file gets it, so they all match.
if(COURIER_PCH)
  add_compile_definitions(_REENTRANT)
endif()

set(COURIER_PCH_HEADERS
  <algorithm>
  <functional>
  <map>
  <memory>
  <string>
  <string_view>
  <unordered_map>
  <vector>
  <engine/core/GameObject.h>)

# Called once every target exists. Libraries made with NO_PCH get none: they must not see engine/core.
function(courier_precompile_headers)
  if(NOT COURIER_PCH)
    return()
  endif()
  # Built from engine_core's include roots without linking it, so that engine_core can reuse it too.
  add_library(courier_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
  target_include_directories(courier_pch PRIVATE
    ${PROJECT_BINARY_DIR}/include/engine_core ${PROJECT_BINARY_DIR}/include/engine_math)
  target_link_libraries(courier_pch PRIVATE glm::glm nlohmann_json::nlohmann_json Threads::Threads)
  target_precompile_headers(courier_pch PRIVATE ${COURIER_PCH_HEADERS})
  get_property(libraries GLOBAL PROPERTY COURIER_PCH_LIBRARIES)
  foreach(t ${libraries})
    target_precompile_headers(${t} REUSE_FROM courier_pch)
  endforeach()

  if(NOT COURIER_TESTS)
    return()
  endif()
  add_library(courier_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
  target_include_directories(courier_test_pch PRIVATE
    ${PROJECT_BINARY_DIR}/include/engine_core ${PROJECT_BINARY_DIR}/include/engine_math)
  target_link_libraries(courier_test_pch PRIVATE glm::glm nlohmann_json::nlohmann_json Threads::Threads GTest::gtest
    GTest::gmock)
  target_precompile_headers(courier_test_pch PRIVATE ${COURIER_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

  get_property(tests GLOBAL PROPERTY COURIER_PCH_TESTS)
  foreach(t ${tests})
    target_precompile_headers(${t} REUSE_FROM courier_test_pch)
  endforeach()
endfunction()
