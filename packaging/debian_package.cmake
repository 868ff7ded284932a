# `cpack -G DEB` in the build folder makes sorvane_<version>_<arch>.deb of what
# `cmake --install` puts under /usr.
set(CPACK_PACKAGE_NAME sorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Sorvane developers")
set(CPACK_PACKAGE_CONTACT "Sorvane maintainers <maintainers@users.noreply.c-seed-f7f57b50.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "play music written in spreadsheets through MIDI")
# Lines of the long description as dpkg shows them, each under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Sorvane plays scores written in .xlsx workbooks in a scale-degree notation,\n\
one column per time step, through a MIDI output at the sheet's tempo, following\n\
repeats, endings, segno, D.S., D.C., Coda and Fine. Its interface is in\n\
Japanese and English. The package also holds sorvane-play, which plays a sheet\n\
without a window, and sorvane-import, which writes a MIDI file as a score.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the rest is what the program needs beyond them:
# the interface starts in Japanese and names these fonts first, and sound comes from a
# software synthesizer with a General MIDI SoundFont when there is no MIDI device.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fluid-soundfont-gm, fluidsynth")

include(CPack)
