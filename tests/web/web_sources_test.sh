#!/usr/bin/env bash
# scripts/web_sources.sh against apt source lists of each format: every deb entry, and only
# those, comes back as a deb-src entry with the same archive, suites and components.
#   web_sources_test.sh WEB_SOURCES_SCRIPT
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
passed=0

# check NAME EXPECTED: runs the script on $work/NAME and compares what it prints.
check() {
    local name="$1" expected="$2" got
    got="$(bash "$script" "$work/$name")"
    if [ "$got" = "$expected" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf '%s: expected\n%s\n--- got\n%s\n' "$name" "$expected" "$got"
    fi
}

# deb822: a deb stanza with a comment, a deb-src stanza (already there), a stanza of both
# types, and the file the set-up writes itself, which is not read back.
mkdir -p "$work/deb822/sources.list.d"
cat >"$work/deb822/sources.list.d/debian.sources" <<'LIST'
Types: deb
# a snapshot of the archive
URIs: http://archive.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://sources-only.example/debian
Suites: bookworm
Components: main

Types: deb deb-src
URIs: http://both.example/debian-security
Suites: bookworm-security
Components: main contrib
LIST
printf 'Types: deb-src\nURIs: http://ours.example/\nSuites: x\nComponents: main\n' \
    >"$work/deb822/sources.list.d/sorvane-deb-src.sources"
check deb822 "Types: deb-src
URIs: http://archive.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://both.example/debian-security
Suites: bookworm-security
Components: main contrib"

# One-line entries, with options, a comment and a deb-src line that stays out.
mkdir -p "$work/one-line/sources.list.d"
cat >"$work/one-line/sources.list" <<'LIST'
# deb http://commented.example/debian bookworm main
deb http://archive.example/debian bookworm main
deb-src http://archive.example/debian bookworm main
LIST
echo 'deb [signed-by=/k.gpg] http://extra.example/debian bookworm-updates main non-free' \
    >"$work/one-line/sources.list.d/extra.list"
check one-line "deb-src http://archive.example/debian bookworm main
deb-src [signed-by=/k.gpg] http://extra.example/debian bookworm-updates main non-free"

# Nothing to copy: no entries at all.
mkdir -p "$work/empty/sources.list.d"
check empty ""

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
