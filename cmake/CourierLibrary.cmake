# Libraries with explicit file lists and an include root of their own.
#
#   courier_library(NAME [INTERFACE] [NO_PCH]
#     SOURCES          a.cpp ...   compiled into the library
#     PUBLIC_HEADERS   a.h ...     what the library's users may include
#     PRIVATE_HEADERS  b.h ...     seen by the library's own sources only
#     PUBLIC_LIBS      ...         what users get with it
#     PRIVATE_LIBS     ...)
#   NO_PCH: the library stays out of the precompiled header (cmake/CourierPch.cmake), which brings
#   engine/core with it; for libraries below the engine core (engine_math, the easing library).
#   courier_library_add(NAME SOURCES ... PUBLIC_HEADERS ... PRIVATE_HEADERS ...)
#     adds more files to a library (a back end built only with the window).
#
# Paths are relative to the calling CMakeLists.txt; keep one per line, sorted, so merges stay easy.
#
# Headers are included by their repository path ("engine/core/GameObject.h"), yet no target sees
# the repository root. Each library's public headers are linked into
# <build>/include/<NAME>/<repository path> and that folder is the library's public include
# directory; its private headers go to <build>/include-private/<NAME>/. So a file can include only
# the headers of libraries it links against, and a header left out of the lists is found by nobody.

function(_courier_stage_headers name visibility stage)
  set(staged)
  foreach(h ${ARGN})
    cmake_path(ABSOLUTE_PATH h BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE abs)
    if(NOT EXISTS ${abs})
      message(FATAL_ERROR "${name}: listed header ${h} does not exist")
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    cmake_path(GET rel PARENT_PATH dir)
    file(MAKE_DIRECTORY ${stage}/${dir})
    file(CREATE_LINK ${abs} ${stage}/${rel} SYMBOLIC)
    list(APPEND staged ${stage}/${rel})
  endforeach()
  if(staged)
    if(visibility STREQUAL "PRIVATE")
      target_sources(${name} PRIVATE FILE_SET private_headers TYPE HEADERS BASE_DIRS ${stage} FILES ${staged})
    else()
      target_sources(${name} ${visibility} FILE_SET HEADERS BASE_DIRS ${stage} FILES ${staged})
    endif()
  endif()
endfunction()

function(_courier_library_files name kind)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC_HEADERS;PRIVATE_HEADERS" ${ARGN})
  set(public ${PROJECT_BINARY_DIR}/include/${name})
  set(private ${PROJECT_BINARY_DIR}/include-private/${name})
  if(kind STREQUAL "INTERFACE")
    if(L_SOURCES OR L_PRIVATE_HEADERS)
      message(FATAL_ERROR "${name}: an INTERFACE library has public headers only")
    endif()
    _courier_stage_headers(${name} INTERFACE ${public} ${L_PUBLIC_HEADERS})
    return()
  endif()
  if(L_SOURCES)
    target_sources(${name} PRIVATE ${L_SOURCES})
  endif()
  _courier_stage_headers(${name} PUBLIC ${public} ${L_PUBLIC_HEADERS})
  _courier_stage_headers(${name} PRIVATE ${private} ${L_PRIVATE_HEADERS})
endfunction()

function(courier_library name)
  cmake_parse_arguments(L "INTERFACE;NO_PCH" "" "SOURCES;PUBLIC_HEADERS;PRIVATE_HEADERS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  # Links left over from headers that were removed or renamed must not stay includable.
  file(REMOVE_RECURSE ${PROJECT_BINARY_DIR}/include/${name} ${PROJECT_BINARY_DIR}/include-private/${name})
  if(L_INTERFACE)
    add_library(${name} INTERFACE)
    _courier_library_files(${name} INTERFACE PUBLIC_HEADERS ${L_PUBLIC_HEADERS}
      SOURCES ${L_SOURCES} PRIVATE_HEADERS ${L_PRIVATE_HEADERS})
    target_link_libraries(${name} INTERFACE ${L_PUBLIC_LIBS})
    return()
  endif()
  if(NOT L_SOURCES)
    message(FATAL_ERROR "${name}: a library needs sources (a folder without code gets no target yet)")
  endif()
  add_library(${name} STATIC)
  _courier_library_files(${name} STATIC SOURCES ${L_SOURCES}
    PUBLIC_HEADERS ${L_PUBLIC_HEADERS} PRIVATE_HEADERS ${L_PRIVATE_HEADERS})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  if(NOT L_NO_PCH)
    set_property(GLOBAL APPEND PROPERTY COURIER_PCH_LIBRARIES ${name})
  endif()
endfunction()

function(courier_library_add name)
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    _courier_library_files(${name} INTERFACE ${ARGN})
  else()
    _courier_library_files(${name} STATIC ${ARGN})
  endif()
endfunction()
