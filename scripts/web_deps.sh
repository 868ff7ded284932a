#!/usr/bin/env bash
# Builds the core's libraries for WebAssembly from Debian's own sources: zlib, pugixml,
# libzip and the part of ICU the core calls (character properties and upper-casing, with
# its data built in, so no data file is loaded). Each library is built once; a library
# already in the prefix is left alone.
#   scripts/web_deps.sh DEPS_DIR      (sources in DEPS_DIR/src, results in DEPS_DIR/prefix)
# Needs emcc on PATH, NODE_PATH set and the deb-src entry that scripts/web.sh writes.
set -euo pipefail
deps="$(mkdir -p "$1" && cd "$1" && pwd)"
src="$deps/src"
prefix="$deps/prefix"
mkdir -p "$src" "$prefix/include" "$prefix/lib"
jobs="$(nproc)"
cflags=(-O2)

# Unpacks a Debian source package into src/, once; prints its folder, NAME-VERSION, which
# follows the archive's version.
unpacked() {
    local package="$1" name="$2" folder
    folder="$(find "$src" -maxdepth 1 -type d -name "$name-*" | head -n 1)"
    if [ -z "$folder" ]; then
        (cd "$src" && quietly "$src/$name.log" apt-get source "$package")
        folder="$(find "$src" -maxdepth 1 -type d -name "$name-*" | head -n 1)"
    fi
    [ -n "$folder" ] || { echo "apt-get source $package unpacked no $name-*" >&2; exit 1; }
    echo "$folder"
}

# Runs a command with its output in LOG, which is shown only when the command fails.
#   quietly LOG COMMAND...
quietly() {
    local log="$1"
    shift
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "failed: $* (whole output in $log)" >&2
        exit 1
    fi
}

# Compiles each source file to an object in OBJECTS, two at a time, then archives them.
#   archive LIBRARY OBJECTS COMPILER FLAGS... -- FILES...
archive() {
    local library="$1" objects="$2" compiler="$3"
    shift 3
    local flags=()
    while [ "$1" != "--" ]; do
        flags+=("$1")
        shift
    done
    shift
    mkdir -p "$objects"
    printf '%s\n' "$@" | quietly "$objects.log" xargs -P "$jobs" -I{} sh -c \
        'file="$1"; out="$0/$(basename "$1").o"; shift; [ -f "$out" ] || exec "$@" -c "$file" -o "$out"' \
        "$objects" {} "$compiler" "${flags[@]}"
    emar rcs "$library" "$objects"/*.o
}

if [ ! -f "$prefix/lib/libz.a" ]; then
    zlib="$(unpacked zlib/bookworm zlib)"
    archive "$prefix/lib/libz.a" "$deps/obj/zlib" emcc "${cflags[@]}" -DHAVE_UNISTD_H -- "$zlib"/*.c
    cp "$zlib/zlib.h" "$zlib/zconf.h" "$prefix/include/"
fi

if [ ! -f "$prefix/lib/libpugixml.a" ]; then
    pugixml="$(unpacked pugixml pugixml)"
    archive "$prefix/lib/libpugixml.a" "$deps/obj/pugixml" em++ "${cflags[@]}" -fexceptions \
        -- "$pugixml/src/pugixml.cpp"
    cp "$pugixml/src/pugixml.hpp" "$pugixml/src/pugiconfig.hpp" "$prefix/include/"
fi

if [ ! -f "$prefix/lib/libzip.a" ]; then
    libzip="$(unpacked libzip libzip)"
    # CMake's type size checks run their programs under node, which loads them only without
    # its fetch; emcmake's own choice of flag node 20 refuses, and the sizes come out wrong.
    quietly "$deps/obj/libzip-configure.log" cmake -S "$libzip" -B "$deps/obj/libzip" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
        -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
    quietly "$deps/obj/libzip-build.log" cmake --build "$deps/obj/libzip" -j "$jobs"
    quietly "$deps/obj/libzip-install.log" cmake --install "$deps/obj/libzip"
fi

if [ ! -f "$prefix/lib/libicuuc.a" ]; then
    icu="$(unpacked icu icu)/source"
    # Only the objects that the core's calls (character properties, the root locale's
    # upper-casing) reach, with an empty data library: those properties and mappings are
    # compiled into the code. A core that calls more of ICU fails to link, naming what is
    # missing; add its file here.
    icu_common=(appendable bytesinkutil bytestream bytestrie charstr cmemory cstring edits
                localebuilder locid loclikely locmap patternprops propname putil resource
                stringpiece uarrsort ucase uchar ucln_cmn ucmndata ucol_swp udata udatamem
                udataswp uenum uhash uinvchar uloc uloc_keytype uloc_tag umapfile umath umutex
                unistr unistr_case unistr_case_locale uobject uresbund uresdata uscript_props
                ustrcase ustrcase_locale ustrenum ustring ustrtrns utf_impl util utrace utrie2
                utrie_swap uvector)
    icu_files=("$icu/stubdata/stubdata.cpp")
    for name in "${icu_common[@]}"; do
        icu_files+=("$icu/common/$name.cpp")
    done
    archive "$prefix/lib/libicuuc.a" "$deps/obj/icu" em++ "${cflags[@]}" -std=c++17 \
        -DU_COMMON_IMPLEMENTATION -DU_STATIC_IMPLEMENTATION -I"$icu/common" \
        -- "${icu_files[@]}"
    mkdir -p "$prefix/include/unicode"
    cp "$icu"/common/unicode/*.h "$prefix/include/unicode/"
fi
