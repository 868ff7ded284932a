# The icon at the fixed sizes of the hicolor theme, drawn from the SVG at build time when
# rsvg-convert is there; without it the scalable icon alone is installed, which desktops
# scale themselves.
set(SORVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(SORVANE_ICON_SIZES ${SORVANE_ICON_SIZES} PARENT_SCOPE)  # the install test checks them
find_program(SORVANE_RSVG_CONVERT rsvg-convert)
if(SORVANE_RSVG_CONVERT)
    set(icon_files)
    foreach(size IN LISTS SORVANE_ICON_SIZES)
        set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/${SORVANE_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
            COMMAND ${SORVANE_RSVG_CONVERT} -w ${size} -h ${size}
                    ${CMAKE_CURRENT_SOURCE_DIR}/${SORVANE_APP_ID}.svg -o ${png}
            DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${SORVANE_APP_ID}.svg
            VERBATIM)
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        list(APPEND icon_files ${png})
    endforeach()
    add_custom_target(sorvane_icons ALL DEPENDS ${icon_files})
    set(SORVANE_PNG_ICONS ON PARENT_SCOPE)
else()
    message(STATUS "rsvg-convert not found: only the scalable icon is installed")
    set(SORVANE_PNG_ICONS OFF PARENT_SCOPE)
endif()
