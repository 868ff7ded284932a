# Builds the Debian package with CPack and checks its control fields and its contents.

function(fail what)
    message(FATAL_ERROR "${what}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G DEB -B ${WORK_DIR} --config ${BUILD_DIR}/CPackConfig.cmake
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    fail("cpack failed:\n${out}${err}")
endif()
file(GLOB packages ${WORK_DIR}/sorvane_${VERSION}_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
    fail("Expected one sorvane_${VERSION}_<arch>.deb, found: ${packages}")
endif()

# Each control field and what its value must match.
foreach(field_check
        "Package|^sorvane$"
        "Version|^${VERSION}$"
        "Section|^sound$"
        "Maintainer|^[^<]+ <[^>]+@[^>]+>$"
        "Description|spreadsheets"
        "Depends|libqt6widgets6"
        "Depends|libportmidi"
        "Depends|fonts-ipafont-gothic"
        "Recommends|fluid-soundfont-gm")
    string(REPLACE "|" ";" field_check "${field_check}")
    list(GET field_check 0 field)
    list(GET field_check 1 pattern)
    execute_process(COMMAND dpkg-deb -f ${packages} ${field} OUTPUT_VARIABLE value
        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT value MATCHES "${pattern}")
        fail("The control field ${field} is \"${value}\", which does not match ${pattern}")
    endif()
endforeach()
execute_process(COMMAND dpkg-deb -I ${packages} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    fail("dpkg-deb -I cannot read the package")
endif()

execute_process(COMMAND dpkg-deb -c ${packages} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    fail("dpkg-deb -c cannot list the package")
endif()
string(REPLACE "|" ";" files "${FILES}")
foreach(file IN LISTS files)
    string(FIND "${listing}" " ./usr/${file}\n" at)
    if(at EQUAL -1)
        fail("The package lacks /usr/${file}:\n${listing}")
    endif()
endforeach()
