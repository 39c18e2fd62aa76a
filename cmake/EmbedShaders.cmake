# courier_embed_shaders(OUT file.cpp FILES a.vert b.frag prefix-es.glsl ...) writes the shader files
# into one C++ source as string constants: "lit.vert" becomes engine::gl::shaders::kLitVert,
# "prefix-es.glsl" kPrefixEs (declared in engine/render/gl/GLShaderSources.h).
#
# It runs when CMake configures, and editing a shader makes the next build configure again: a
# build-time step would make every file of engine_render, and of everything above it, wait for it.
function(courier_embed_shaders)
  cmake_parse_arguments(E "" "OUT" "FILES" ${ARGN})
  set(code "// Generated from engine/render/gl/shaders/ by cmake/EmbedShaders.cmake; edit the shader files instead.\n")
  string(APPEND code "#include \"engine/render/gl/GLShaderSources.h\"\n\nnamespace engine::gl::shaders {\n")
  foreach(file ${E_FILES})
    get_filename_component(name ${file} NAME)
    string(REGEX REPLACE "\\.glsl$" "" name ${name})
    string(REGEX MATCHALL "[A-Za-z0-9]+" words ${name})
    set(id "k")
    foreach(w ${words})
      string(SUBSTRING ${w} 0 1 first)
      string(SUBSTRING ${w} 1 -1 rest)
      string(TOUPPER ${first} first)
      string(APPEND id ${first}${rest})
    endforeach()
    file(READ ${file} text)
    if(text MATCHES "\\)glsl\"")
      message(FATAL_ERROR "${file} holds the raw string's end marker )glsl\"")
    endif()
    string(APPEND code "\nconst char* const ${id} = R\"glsl(${text})glsl\";\n")
  endforeach()
  string(APPEND code "\n}  // namespace engine::gl::shaders\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${E_FILES})
  # Only a changed text touches the file, so configuring again rebuilds nothing.
  if(EXISTS ${E_OUT})
    file(READ ${E_OUT} old)
  endif()
  if(NOT "${old}" STREQUAL "${code}")
    file(WRITE ${E_OUT} "${code}")
  endif()
endfunction()
