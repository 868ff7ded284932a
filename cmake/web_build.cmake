# The browser build's platform: exceptions as the native build has them, and the core's
# libraries from the prefix scripts/web_deps.sh fills, under the names the native build's
# finders give them, so that the targets link them alike.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(SORVANE_WEB_DEPS "" CACHE PATH "Prefix of the libraries cross-built for WebAssembly")
if(NOT IS_DIRECTORY "${SORVANE_WEB_DEPS}/include")
    message(FATAL_ERROR "SORVANE_WEB_DEPS names no prefix of cross-built libraries: "
                        "scripts/web.sh builds them")
endif()

function(sorvane_web_library target file)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        IMPORTED_LOCATION "${SORVANE_WEB_DEPS}/lib/${file}"
        INTERFACE_INCLUDE_DIRECTORIES "${SORVANE_WEB_DEPS}/include"
        INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

sorvane_web_library(ZLIB::ZLIB libz.a)
sorvane_web_library(PkgConfig::LIBZIP libzip.a ZLIB::ZLIB)
sorvane_web_library(pugixml::pugixml libpugixml.a)
sorvane_web_library(PkgConfig::ICU libicuuc.a)
# The zlib finder takes the same library and keeps the target above.
set(ZLIB_INCLUDE_DIR "${SORVANE_WEB_DEPS}/include" CACHE PATH "")
set(ZLIB_LIBRARY "${SORVANE_WEB_DEPS}/lib/libz.a" CACHE FILEPATH "")
