# The GUI and test libraries built from source, for systems without the
# Debian packages (a Windows build). scripts/build-windows.sh unpacks the
# Debian source packages into ORVANE_THIRD_PARTY_DIR; the targets made here
# carry the names the installed packages give them on Linux, so the units
# link the same way on both.
set(tp "${ORVANE_THIRD_PARTY_DIR}")
set(tp_bin "${CMAKE_BINARY_DIR}/third_party")

# FreeType with no optional codecs: the fonts in use are plain outlines.
foreach(dep ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${dep} ON CACHE BOOL "" FORCE)
endforeach()
add_subdirectory("${tp}/freetype" "${tp_bin}/freetype" EXCLUDE_FROM_ALL SYSTEM)
add_library(Freetype::Freetype ALIAS freetype)

set(GLFW_BUILD_DOCS OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(GLFW_INSTALL OFF CACHE BOOL "" FORCE)
add_subdirectory("${tp}/glfw" "${tp_bin}/glfw" EXCLUDE_FROM_ALL SYSTEM)

find_package(OpenGL REQUIRED)

# Dear ImGui ships no build of its own: its core, the standard-library
# helpers, the FreeType font builder and the GLFW and OpenGL 3 backends, with
# the headers found the way Debian installs them (backends/ below the root).
set(im "${tp}/imgui")
add_library(orvane_imgui STATIC EXCLUDE_FROM_ALL
  ${im}/imgui.cpp ${im}/imgui_draw.cpp ${im}/imgui_tables.cpp ${im}/imgui_widgets.cpp
  ${im}/misc/cpp/imgui_stdlib.cpp ${im}/misc/freetype/imgui_freetype.cpp
  ${im}/backends/imgui_impl_glfw.cpp ${im}/backends/imgui_impl_opengl3.cpp)
target_include_directories(orvane_imgui SYSTEM PUBLIC ${im} ${im}/misc/cpp ${im}/misc/freetype)
target_link_libraries(orvane_imgui PUBLIC Freetype::Freetype glfw OpenGL::GL)
add_library(PkgConfig::IMGUI ALIAS orvane_imgui)

# Header-only libraries: nlohmann-json's single header and toml++ used
# header-only (the Linux build links Debian's compiled toml++ instead).
add_library(orvane_json INTERFACE)
target_include_directories(orvane_json SYSTEM INTERFACE "${tp}/nlohmann_json/single_include")
add_library(nlohmann_json::nlohmann_json ALIAS orvane_json)
add_library(orvane_tomlpp INTERFACE)
target_include_directories(orvane_tomlpp SYSTEM INTERFACE "${tp}/tomlplusplus/include")
target_compile_definitions(orvane_tomlpp INTERFACE TOML_HEADER_ONLY=1)
add_library(PkgConfig::TOMLPP ALIAS orvane_tomlpp)

if(ORVANE_TESTS)
  # libvterm, the reference the engine's differential tests compare against;
  # its tables come generated in the release.
  file(GLOB vterm_srcs "${tp}/libvterm/src/*.c")
  add_library(orvane_vterm STATIC ${vterm_srcs})
  target_include_directories(orvane_vterm SYSTEM PUBLIC "${tp}/libvterm/include")
  target_compile_options(orvane_vterm PRIVATE -w)
  add_library(PkgConfig::VTERM ALIAS orvane_vterm)

  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory("${tp}/googletest" "${tp_bin}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  foreach(t gtest gtest_main gmock)
    if(NOT TARGET GTest::${t})
      add_library(GTest::${t} ALIAS ${t})
    endif()
  endforeach()
endif()
