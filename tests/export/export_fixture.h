#pragma once

// What the exports are checked against: the same sheet played by a run that keeps time on
// the simulated clock and sends to a recording output.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "export/capture_performance.h"
#include "export/midi_file_writer.h"
#include "midi_file_reader.h"
#include "score_fixture.h"

namespace sorvane::exporting::testing {

using namespace sorvane::testing;
using Time = std::chrono::nanoseconds;

// A host that keeps the lines and answers the texts in English.
using LinesHost = sorvane::testing::RecordingHost;

struct PlayedRun {
    std::vector<midi::TimedMessage> messages;
    Time length{0};  // the end of its walk
};

// What a played run sent, each message moved back to the start of the step it belongs to:
// a played run sends a column's Note Ons a millisecond apart, an export all at the onset.
inline PlayedRun played_on_onsets(const xlsx::Worksheet& ws,
                                  const performance::RunSettings& settings) {
    TestRun run(Output::recording);
    run.settings = settings;
    run.play(ws);
    std::vector<Time> onsets{Time{0}};
    for (const auto& where : run.host.positions()) {
        onsets.push_back(where.elapsed);
    }
    for (const Time end : run.walk_ends()) {
        onsets.push_back(end);
    }
    std::sort(onsets.begin(), onsets.end());
    PlayedRun played;
    for (const SentMessage& sent : run.sent) {
        const auto after = std::upper_bound(onsets.begin(), onsets.end(), sent.at);
        played.messages.push_back({*std::prev(after), sent.status, sent.data1, sent.data2});
    }
    if (!run.walk_ends().empty()) {
        played.length = run.walk_ends().back();
    }
    return played;
}

// The notes of messages, each Note On paired with the next Note Off of its key, with the
// ticks a file at `tempo` gives their times.
inline std::vector<FileNote> notes_of(const std::vector<midi::TimedMessage>& messages,
                                      std::uint32_t tempo) {
    std::vector<FileNote> notes;
    std::map<int, std::vector<std::size_t>> sounding;
    for (const auto& message : messages) {
        const std::int64_t tick = tick_of(message.time, tempo);
        if ((message.status & 0xF0) == 0x90) {
            sounding[message.data1].push_back(notes.size());
            notes.push_back({message.data1, message.data2, tick, -1});
        } else if ((message.status & 0xF0) == 0x80) {
            auto& keys = sounding[message.data1];
            if (!keys.empty()) {
                notes[keys.front()].off = tick;
                keys.erase(keys.begin());
            }
        }
    }
    return notes;
}

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace sorvane::exporting::testing
