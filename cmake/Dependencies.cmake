# Every outside library is found once, here. Only platform/ links them, and a
# subsystem links the one library it needs for its own work (minizip for zip
# extraction).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(game_require_pkg TARGET_NAME MODULE)
  pkg_check_modules(${TARGET_NAME} IMPORTED_TARGET GLOBAL ${MODULE})
  if(NOT ${TARGET_NAME}_FOUND)
    message(FATAL_ERROR "${MODULE} not found: run tools/setup.sh")
  endif()
  message(STATUS "Found ${MODULE} ${${TARGET_NAME}_VERSION}")
endfunction()

game_require_pkg(dep_sdl2 sdl2)
game_require_pkg(dep_pixman pixman-1)
game_require_pkg(dep_freetype freetype2)
game_require_pkg(dep_fontconfig fontconfig)
game_require_pkg(dep_png libpng)
game_require_pkg(dep_jpeg libjpeg)
game_require_pkg(dep_tiff libtiff-4)
game_require_pkg(dep_zlib zlib)
game_require_pkg(dep_minizip minizip)
game_require_pkg(dep_ogg ogg)
game_require_pkg(dep_vorbisfile vorbisfile)
game_require_pkg(dep_vorbisenc vorbisenc)
game_require_pkg(dep_vorbis vorbis)
game_require_pkg(dep_opus opus)
game_require_pkg(dep_opusfile opusfile)
game_require_pkg(dep_mpg123 libmpg123)
game_require_pkg(dep_fluidsynth fluidsynth)
game_require_pkg(dep_curl libcurl)
game_require_pkg(dep_avformat libavformat)
game_require_pkg(dep_avcodec libavcodec)
game_require_pkg(dep_swscale libswscale)
game_require_pkg(dep_swresample libswresample)
game_require_pkg(dep_avutil libavutil)

# Libraries the program opens the first time a game needs them
# (platform/system/OptionalLibrary.h) rather than linking them: the target
# NAME_headers gives their headers, and GAME_OPTIONAL_LIBRARY_NAMES holds the
# defines GAME_SONAME_<NAME>, the file names with their major versions that
# platform/ opens.
find_program(GAME_READELF NAMES readelf ${CMAKE_READELF} REQUIRED)
function(game_optional_pkg TARGET_NAME)
  get_target_property(libraries PkgConfig::${TARGET_NAME} INTERFACE_LINK_LIBRARIES)
  list(GET libraries 0 library)
  execute_process(COMMAND ${GAME_READELF} -d ${library} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed OR NOT dynamic MATCHES "Library soname: \\[([^]]+)\\]")
    message(FATAL_ERROR "${library}: no shared library name found")
  endif()
  set(soname ${CMAKE_MATCH_1})
  string(REGEX REPLACE "^dep_" "" define ${TARGET_NAME})
  string(TOUPPER ${define} define)
  add_library(${TARGET_NAME}_headers INTERFACE)
  target_include_directories(${TARGET_NAME}_headers INTERFACE
                             $<TARGET_PROPERTY:PkgConfig::${TARGET_NAME},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(${TARGET_NAME}_headers INTERFACE
                         $<TARGET_PROPERTY:PkgConfig::${TARGET_NAME},INTERFACE_COMPILE_OPTIONS>)
  set(GAME_OPTIONAL_LIBRARY_NAMES ${GAME_OPTIONAL_LIBRARY_NAMES} GAME_SONAME_${define}="${soname}" PARENT_SCOPE)
  message(STATUS "Opened when first needed: ${soname}")
endfunction()

foreach(optional dep_freetype dep_fontconfig dep_png dep_jpeg dep_tiff dep_vorbisfile dep_opusfile dep_mpg123
                 dep_fluidsynth dep_curl dep_avformat dep_avcodec dep_swscale dep_swresample dep_avutil)
  game_optional_pkg(${optional})
endforeach()
