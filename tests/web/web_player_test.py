#!/usr/bin/python3
"""Plays the same sheets with the native sorvane-play and with the one built for node, under
one option set, and fails on any difference.

    web_player_test.py NATIVE_PLAYER WEB_PLAYER_JS OPTION_SET [--workbooks N] [--seed S]
    web_player_test.py --list      (the option sets, one a line, for CTest's table)

The sheets are the sample score, N random workbooks (tests/tools/random_sheets.py: typos,
odd numbers, every mark) and the sheets among the next FAILING_SEARCH that the native
player fails to play (exit status 3), so that failure reports are compared too. OPTION_SET is one of the sets that
tools/compare_players.py plays each sheet with (each once on its own and once with
--trace), one of its MIDI exports, or one of the checks, listings and exports named in
EXTRA_SETS. Standard output, standard error, the exit status and the written file must be
the same byte for byte; only a failure's stack frames, which belong to each binary, are
set aside. Ends with "N passed, N failed" over the runs.
"""

import argparse
import importlib.util
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
COMPARE_PLAYERS = os.path.join(REPO_ROOT, "tools", "compare_players.py")

# Frames of the native trace and of the JavaScript engine's ("    at f (file:1:2)").
WEB_FRAME = re.compile(rb"^\s+at \S.*$")
MUSICXML_FILE = "out.musicxml"
FAILING_SEARCH = 24  # further random workbooks searched for runs that fail
RUN_FAILURE = 3  # the player's exit status for a run that ended with "Error: "

# The sets beyond compare_players' own: (label, arguments, the file the run writes). The
# "row-map-beside" runs name no row map: each player reads the one its build put beside it.
EXTRA_SETS = {
    "check": (["--check"], None),
    "check-english": (["--check", "--lang", "en"], None),
    "notes": (["--notes"], None),
    "notes-settings": (["--notes", "--transpose", "-7", "--speed", "1.5", "--mute", "L"], None),
    "export-musicxml": (["--export-musicxml", MUSICXML_FILE], MUSICXML_FILE),
    "usage": (["--start"], None),
    "row-map-beside": (["--lang", "en"], None),
}


def load_module(name, path):
    sys.dont_write_bytecode = True  # leaves no __pycache__ behind in the source tree
    found = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def option_set_labels(compare):
    """Every label this test takes, in the order the table lists them."""
    piece = compare.Piece(compare.SAMPLE_WORKBOOK, compare.SAMPLE_SHEET, "sample")
    rng = random.Random(0)
    labels = [label for label, _, _ in compare.option_sets(rng, piece, ["Piano"])]
    labels += [label for label, _ in compare.export_sets(rng, piece)]
    return labels + list(EXTRA_SETS)


def plan(compare, pieces, label, seed):
    """The runs of one option set over every piece, with the values compare_players would
    draw for it."""
    instruments = compare.instrument_names()
    runs = []
    for piece in pieces:
        if label in EXTRA_SETS:
            args, output = EXTRA_SETS[label]
            runs.append(compare.Run(len(runs), piece, label, tuple(args), output,
                                    conf=label != "row-map-beside"))
            continue
        for run in compare.plan_runs([piece], seed, instruments):
            if run.label in (label, label + "+trace"):
                runs.append(compare.Run(len(runs), piece, run.label, run.args, run.output))
    return runs


def failing_pieces(compare, native, pieces, directory):
    """The pieces whose plain run the native player ends with "Error: "."""
    found = []
    for index, piece in enumerate(pieces):
        run = compare.Run(index, piece, "plain", ())
        outcome = compare.play(native, run, os.path.join(directory, f"{index:04d}"),
                               compare.RUN_TIMEOUT)
        if outcome.status == RUN_FAILURE:
            found.append(piece)
    return found


def without_frames(compare, stderr):
    return b"\n".join(line for line in stderr.split(b"\n")
                      if not compare.STACK_FRAME.match(line) and not WEB_FRAME.match(line))


def node_launcher(web_player, directory):
    """A program that runs the node build with the arguments it is given, as the native
    player is run."""
    path = os.path.join(directory, "sorvane-play-node")
    with open(path, "w", encoding="utf-8") as launcher:
        launcher.write(f'#!/bin/sh\nexec node "{os.path.abspath(web_player)}" "$@"\n')
    os.chmod(path, 0o755)
    return path


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    if argv == ["--list"]:
        print("\n".join(option_set_labels(load_module("compare_players", COMPARE_PLAYERS))))
        return 0
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("native_player")
    parser.add_argument("web_player")
    parser.add_argument("option_set")
    parser.add_argument("--workbooks", type=int, default=8)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args(argv)

    compare = load_module("compare_players", COMPARE_PLAYERS)
    labels = option_set_labels(compare)
    if args.option_set not in labels:
        parser.error(f"no option set {args.option_set}: one of {', '.join(labels)}")
    for player in (args.native_player, args.web_player):
        if not os.path.isfile(player):
            parser.error(f"no player at {player}")

    work = tempfile.mkdtemp(prefix="web-player-")
    try:
        random_sheets = compare.load_random_sheets()
        books = os.path.join(work, "workbooks")
        manifest = random_sheets.generate(books, args.workbooks + FAILING_SEARCH, args.seed)
        generated = list(compare.random_pieces(manifest, books))
        chosen_books = {book["file"] for book in manifest["workbooks"][:args.workbooks]}
        native = os.path.abspath(args.native_player)
        pieces = [compare.Piece(compare.SAMPLE_WORKBOOK, compare.SAMPLE_SHEET, "sample")]
        pieces += [piece for piece in generated if piece.name in chosen_books]
        pieces += failing_pieces(compare,
                                 native, [p for p in generated if p.name not in chosen_books],
                                 os.path.join(work, "search"))
        web = node_launcher(args.web_player, work)

        failed = 0
        runs = plan(compare, pieces, args.option_set, args.seed)
        for run in runs:
            directory = os.path.join(work, "runs", f"{run.index:04d}")
            outcomes = []
            for name, player in (("native", native), ("web", web)):
                outcome = compare.play(player, run, os.path.join(directory, name),
                                       compare.RUN_TIMEOUT)
                outcome.stderr = without_frames(compare, outcome.stderr)
                outcomes.append(outcome)
            differences = compare.compare(*outcomes, run)
            if differences:
                failed += 1
                print(f"{run.piece.name} / {run.piece.sheet!r} - {run.label}: "
                      f"{' '.join(run.args) or '(no options)'}")
                for what, lines in differences:
                    print(f"  {what} differs (ref: native, new: node):")
                    for line in lines:
                        print(f"    {line}")
        print(f"{len(runs) - failed} passed, {failed} failed")
        return 1 if failed or not runs else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
