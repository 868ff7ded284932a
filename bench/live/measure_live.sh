#!/usr/bin/env bash
# What a listener hears from the built-in synthesizer, live: plays a one-voice sheet of harp
# notes through `sorvane-play --output synth` into a PulseAudio null sink, records the sink's
# monitor, and finds each note against the offline render of the same sheet (onsets.py).
#
# usage: bench/live/measure_live.sh BUILD_DIR [STEP_MS [LOAD [SECONDS]]]
#   STEP_MS  the time from note to note: 62.5 (a 16th at 240) or 31.25 (at 480)
#   LOAD     busy processes running beside the player, for a loaded desktop
# Settings in the environment:
#   REALTIME_SERVER=1  runs every thread of the sound server, and the recorder, real-time.
#                      PulseAudio's own settings make only its sink's thread so; its main
#                      thread, which tells a client when there is room, then waits behind
#                      busy processes, and the stream can run dry for the server's sake.
#   KEEP=DIR           keeps the renders, the recording, the sheets and the logs in DIR.
#
# Needs pulseaudio, pulseaudio-utils, python3-numpy and python3-mido; says so and stops
# where they are missing. It starts a sound server of its own, for this user, and stops it.
set -euo pipefail

build=$(realpath "$1")
step_ms=${2:-62.5}
load=${3:-0}
seconds=${4:-24}
here=$(dirname "$(realpath "$0")")

for tool in pulseaudio pactl parec; do
    command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done
/usr/bin/python3 -c "import numpy, mido" 2> /dev/null ||
    { echo "skipped: python3-numpy and python3-mido are needed"; exit 0; }

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
busy=()
cleanup() {
    for pid in "${busy[@]}"; do kill "$pid" 2> /dev/null || true; done
    pulseaudio --kill 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# As a desktop runs it: the main thread before ordinary ones, the sink's thread real-time.
# Debug logging tells each underrun.
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --high-priority=yes --realtime=yes \
    --log-level=debug --log-time=1 --log-target=file:"$work/server.log" \
    --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=bench rate=44100" --load=module-always-sink 2> /dev/null
for _ in $(seq 50); do pactl info > /dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink bench
realtime=()
if [ -n "${REALTIME_SERVER:-}" ]; then
    for task in /proc/"$(pgrep -n pulseaudio)"/task/*; do chrt -f -p 20 "$(basename "$task")"; done
    realtime=(chrt -f 20)
fi

# One note at a time, cycling through twelve pitches so that no note's match lands on its
# neighbour's; the grid of 16ths at the tempo that gives the step. Beside it, the twelve
# notes alone, 16 s apart (705600 frames, a whole number of FluidSynth's 64-frame blocks
# and of steps), which give each note's shape.
notes=$(/usr/bin/python3 -c "print(int($seconds * 1000 / $step_ms))")
/usr/bin/python3 - "$step_ms" "$notes" "$work" << 'PY'
import sys, mido
step_ms, notes, work = float(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
pitches = [60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79]
steps_apart = {"piece": 1, "solos": int(16000 / step_ms)}
for name, apart in steps_apart.items():
    piece = mido.MidiFile(ticks_per_beat=480)
    track = mido.MidiTrack()
    piece.tracks.append(track)
    track.append(mido.MetaMessage("set_tempo", tempo=int(step_ms * 4 * 1000)))
    for k in range(notes if name == "piece" else 12):
        rest = 0 if k == 0 else (apart - 1) * 120
        track.append(mido.Message("note_on", note=pitches[k % 12], velocity=100, time=rest))
        track.append(mido.Message("note_off", note=pitches[k % 12], velocity=64, time=120))
    track.append(mido.MetaMessage("end_of_track", time=(apart - 1) * 120))
    piece.save(f"{work}/{name}.mid")
PY
play() { "$build/tools/sorvane-play" --instrument ハープ "$work/$1.xlsx" Imported "${@:2}"; }
for name in piece solos; do
    "$build/tools/sorvane-import" --grid 16 "$work/$name.mid" "$work/$name.xlsx" > /dev/null 2>&1
    play "$name" --export-audio "$work/$name.wav" > /dev/null 2>&1
done

for _ in $(seq "$load"); do
    sh -c 'while :; do :; done' &
    busy+=($!)
done
# A recorder that falls behind loses sound: it keeps a quarter second of its own.
"${realtime[@]}" parec --latency-msec=250 -d bench.monitor --format=s16le --rate=44100 \
    --channels=2 --file-format=wav "$work/live.wav" &
recorder=$!
sleep 0.5
play piece --output synth > "$work/player.log" 2>&1 &
player=$!
# The stream's own buffer, as the server reports it while the piece plays.
sleep 3
buffer=$(pactl list sink-inputs | sed -n 's/.*Buffer Latency: \([0-9]*\) usec/\1/p' | head -1)
sink=$(pactl list sink-inputs | sed -n 's/.*Sink Latency: \([0-9]*\) usec/\1/p' | head -1)
wait "$player"
sleep 5  # parec loses its last seconds when stopped at once
kill -INT "$recorder"
wait "$recorder" || true

echo "step ${step_ms} ms, ${notes} notes, load ${load} (load average now: $(cut -d' ' -f1 /proc/loadavg))"
echo "stream buffer on the server: ${buffer:-?} us + sink ${sink:-?} us, after the schedule's" \
    "LIVE_LATENCY"
# The stream's end, when the player leaves, is one or two of these.
echo "server underruns: $(grep -c "Implicit underrun" "$work/server.log" || true)"
echo "the offline render, measured the same way:"
/usr/bin/python3 "$here/onsets.py" "$work/solos.wav" 705600 "$work/piece.wav" "$step_ms" "$notes" |
    grep "note error"
echo "live:"
/usr/bin/python3 "$here/onsets.py" "$work/solos.wav" 705600 "$work/live.wav" "$step_ms" "$notes"
if [ -n "${KEEP:-}" ]; then cp "$work"/*.wav "$work"/*.xlsx "$work"/*.log "$KEEP"/; fi
