# Installs the build under a fresh prefix and checks the tree: every file there, the desktop
# entry and the AppStream metadata valid, the manual pages free of warnings, and the
# installed headless player reading the row map from the user's folder or the shipped one.

function(fail what)
    message(FATAL_ERROR "${what}")
endfunction()

# Runs a checker on `file`; it must succeed and print nothing on standard error.
function(expect_clean file)
    execute_process(COMMAND ${ARGN} ${file} RESULT_VARIABLE status OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR NOT err STREQUAL "")
        fail("${ARGN} ${file} failed (${status}):\n${out}${err}")
    endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(home ${WORK_DIR}/home)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    fail("cmake --install failed:\n${err}")
endif()

string(REPLACE "|" ";" files "${FILES}")
foreach(file IN LISTS files)
    if(NOT EXISTS ${prefix}/${file})
        fail("${file} is not installed")
    endif()
endforeach()
file(GLOB_RECURSE everything RELATIVE ${prefix} ${prefix}/*)
list(SORT everything)
list(SORT files)
if(NOT everything STREQUAL files)
    fail("The installed tree holds other files:\n${everything}\nexpected:\n${files}")
endif()

foreach(file IN LISTS files)
    if(file MATCHES "\\.desktop$" AND DESKTOP_FILE_VALIDATE)
        expect_clean(${prefix}/${file} ${DESKTOP_FILE_VALIDATE})
    elseif(file MATCHES "\\.metainfo\\.xml$" AND APPSTREAMCLI)
        execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${prefix}/${file}
            RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(NOT status EQUAL 0)
            fail("appstreamcli validate failed:\n${out}${err}")
        endif()
    elseif(file MATCHES "\\.1$" AND GROFF)
        expect_clean(${prefix}/${file} ${GROFF} -man -Tutf8 -z -ww)
    endif()
endforeach()

# The installed player: the shipped row map while the user has none, theirs once they do,
# and it writes nothing, neither beside itself nor into the user's folder.
set(player ${prefix}/${BINDIR}/sorvane-play)
set(sample ${prefix}/${DATADIR}/sorvane/ode_to_joy.xlsx)
foreach(case "shipped|Config Loaded: 28 items" "user|Config Loaded: 2 items")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 which)
    list(GET case 1 expected)
    if(which STREQUAL "user")
        file(WRITE ${home}/config/sorvane/sorvane.conf "INF = 3\nRP = 1\n")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env HOME=${home} XDG_CONFIG_HOME=${home}/config
                ${player} --lang en --max-columns 1 ${sample} "Ode to Joy"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR NOT err STREQUAL "${expected}\n")
        fail("The installed player with the ${which} row map (${status}):\n${err}")
    endif()
    if(which STREQUAL "shipped" AND EXISTS ${home})
        fail("The installed player wrote into the user's folders")
    endif()
endforeach()
file(GLOB beside RELATIVE ${prefix}/${BINDIR} ${prefix}/${BINDIR}/*)
list(SORT beside)
if(NOT beside STREQUAL "sorvane;sorvane-import;sorvane-play" AND
   NOT beside STREQUAL "sorvane-import;sorvane-play")
    fail("Something was written beside the programs: ${beside}")
endif()
