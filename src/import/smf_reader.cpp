/*
 * Turns the bytes of a Standard MIDI File into one SmfFile. read_smf checks the header, then walks
 * the chunks and gives each MTrk body to a new TrackReader, which appends to the shared file and
 * counts against a shared event total. Both read through Bytes, a cursor that throws rather than
 * pass the end of its view. Damage that leaves the position in the bytes unknown throws SmfError,
 * while oddities that can be passed over become irregularities. The notes are sorted by onset once
 * all tracks are in.
 */
#include "import/smf_reader.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "midi/short_message.h"

namespace sorvane::import {

namespace {

const text::Words PAST_END_HEADER{
    "smf_header_past_end", "the header runs past the end of the file", {}};
const text::Words PAST_END_CHUNK{"smf_chunk_past_end", "a chunk runs past the end of the file", {}};
const text::Words PAST_END_META{
    "smf_meta_past_end", "a meta event runs past the end of the file", {}};
const text::Words PAST_END_SYSEX{
    "smf_sysex_past_end", "a system-exclusive event runs past the end of the file", {}};

SmfError too_large(const SmfBudget& budget) {
    return SmfError("smf_too_large", "the file is larger than {} MiB",
                    {std::to_string(budget.bytes >> 20)});
}

constexpr std::uint8_t META = 0xFF;
constexpr std::uint8_t SYSEX = 0xF0;
constexpr std::uint8_t SYSEX_CONTINUED = 0xF7;
constexpr std::uint8_t META_END_OF_TRACK = 0x2F;
constexpr std::uint8_t META_TEMPO = 0x51;
constexpr std::uint8_t META_TIME_SIGNATURE = 0x58;
// At 120 quarters a minute two quarters pass each second, so ticks a second divided by 2 gives
// ticks a quarter.
constexpr int SMPTE_QUARTER_SECONDS_DIVISOR = 2;  // an SMPTE file is read at 120 a minute
constexpr std::size_t HEADER_LENGTH = 6;

// A cursor over bytes it does not own. at_ never exceeds the size of the view, so the subtraction
// in take cannot wrap.
class Bytes {
  public:
    explicit Bytes(std::string_view bytes) : bytes_(bytes) {}

    bool done() const { return at_ >= bytes_.size(); }
    std::uint8_t byte() {
        if (done()) {
            throw SmfError("smf_ends_in_event", "the file ends in the middle of an event", {});
        }
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    // The result has 32 bits, so count may be 4 at most.
    std::uint32_t big_endian(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 8) | byte();
        }
        return value;
    }
    // Each byte gives seven bits, highest first, and its top bit says that another follows: 0x81
    // 0x48 is (1 << 7) + 72 = 200. Four bytes make 28 bits, which cannot overflow the value.
    std::uint32_t variable_length() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = byte();
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) {
                return value;
            }
        }
        throw SmfError("smf_long_number", "a variable-length number longer than four bytes", {});
    }
    // `past_end`: the words of a part that runs past the end of the file.
    std::string_view take(std::size_t count, const text::Words& past_end) {
        // Compared with what is left, not as at_ + count, so a huge length from the file cannot
        // overflow the sum.
        if (count > bytes_.size() - at_) {
            throw SmfError(past_end);
        }
        const std::string_view part = bytes_.substr(at_, count);
        at_ += count;
        return part;
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// One reader serves one track: the tick, the running status and the sounding notes start afresh
// with it. The event count and the file are references shared by all tracks, so the budgets hold
// for the whole file.
class TrackReader {
  public:
    TrackReader(int track, const SmfBudget& budget, std::size_t& events, SmfFile& file)
        : track_(track), budget_(budget), events_(events), file_(file) {}

    void read(std::string_view body) {
        Bytes in(body);
        bool ended = false;
        while (!in.done()) {
            if (++events_ > budget_.events) {
                throw SmfError("smf_too_many_events", "more than {} events",
                               {std::to_string(budget_.events)});
            }
            // Times are stored as steps from the event before; the running sum gives the absolute
            // tick.
            tick_ += in.variable_length();
            if (ended) {
                file_.irregularities.push_back({"smf_after_end_of_track",
                                                "events after the End of Track of track {}",
                                                {std::to_string(track_ + 1)}});
                break;
            }
            ended = event(in);
        }
        if (!ended) {
            file_.irregularities.push_back({"smf_no_end_of_track",
                                            "track {} has no End of Track",
                                            {std::to_string(track_ + 1)}});
        }
        // Pushed for a track without an End of Track too, so the index in track_ends is the
        // track's number.
        file_.track_ends.push_back(tick_);
        // What is left here never met its Note Off, so the track's last tick ends it.
        for (auto& [key, waiting] : sounding_) {
            for (const std::size_t index : waiting) {
                file_.notes[index].off = tick_;
                file_.irregularities.push_back({"smf_note_at_track_end",
                                                "a note still sounding at the end of track {}",
                                                {std::to_string(track_ + 1)}});
            }
        }
    }

  private:
    // One event; true at the End of Track.
    bool event(Bytes& in) {
        std::uint8_t first = in.byte();
        if (first == META) {
            const std::uint8_t type = in.byte();
            meta(type, in.take(in.variable_length(), PAST_END_META));
            return type == META_END_OF_TRACK;
        }
        if (first == SYSEX || first == SYSEX_CONTINUED) {
            in.take(in.variable_length(), PAST_END_SYSEX);
            status_ = 0;  // running status does not carry over a system message
            return false;
        }
        if (first & 0x80) {
            // 0xF0, 0xF7 and 0xFF were handled above, so 0xF1 to 0xFE are refused here.
            if (first > SYSEX) {
                throw SmfError("smf_system_message", "a system message {} where a track holds none",
                               {std::to_string(first)});
            }
            status_ = first;
            // From here on first is a data byte, whether a status came before it or the last one
            // still runs. After 90 3C 40, an event of just 3C 00 is read under 90 again and ends
            // the note.
            first = in.byte();
        } else if (status_ == 0) {
            throw SmfError("smf_no_status", "a data byte without a status before it", {});
        }
        const int kind = status_ & 0xF0;
        const int channel = status_ & 0x0F;
        // Must return before a second byte is read, or the next event's time would be taken for
        // data.
        if (midi::data_byte_count(status_) == 1) {
            if (kind == midi::PROGRAM_CHANGE) {
                file_.programs.push_back(first & 0x7F);
            }
            return false;
        }
        const std::uint8_t second = in.byte();
        if (kind == midi::NOTE_ON && second > 0) {
            if (file_.notes.size() >= budget_.notes) {
                throw SmfError("smf_too_many_notes", "more than {} notes",
                               {std::to_string(budget_.notes)});
            }
            // The size before the push is the index the new note will get. Indices stay valid when
            // the vector grows, where pointers would not.
            sounding_[{channel, first}].push_back(file_.notes.size());
            file_.notes.push_back({track_, channel, first & 0x7F, second & 0x7F, tick_, tick_});
        } else if (kind == midi::NOTE_OFF || kind == midi::NOTE_ON) {
            // The oldest waiting note ends first: the same key struck at ticks 0 and 10 and
            // released at 20 and 30 gives notes 0 to 20 and 10 to 30.
            auto& waiting = sounding_[{channel, first}];
            if (waiting.empty()) {
                file_.irregularities.push_back({"smf_lone_note_off",
                                                "a Note Off without its Note On at tick {}",
                                                {std::to_string(tick_)}});
            } else {
                file_.notes[waiting.front()].off = tick_;
                waiting.pop_front();
            }
        }
        return false;
    }

    void meta(std::uint8_t type, std::string_view data) {
        if (type == META_TEMPO && data.size() >= 3) {
            const auto at = [&data](std::size_t i) { return static_cast<std::uint8_t>(data[i]); };
            // Three bytes, highest first: 07 A1 20 is 500000 microseconds a quarter, or 120
            // quarters a minute. The cast in at keeps bytes from 0x80 up from turning negative
            // where char is signed. A value of zero is dropped.
            const std::uint32_t value =
                (std::uint32_t{at(0)} << 16) | (std::uint32_t{at(1)} << 8) | at(2);
            if (value > 0) {
                file_.tempos.push_back({tick_, value});
            }
        } else if (type == META_TIME_SIGNATURE && data.size() >= 2) {
            // The denominator is stored as a power of two: the bytes 6 and 3 mean 6/8, as 1 << 3
            // is 8. Powers above 6, a denominator of 64, are passed over, as is a numerator of
            // zero.
            const int power = static_cast<std::uint8_t>(data[1]);
            if (data[0] != 0 && power <= 6) {
                file_.time_signatures.push_back(
                    {tick_, static_cast<std::uint8_t>(data[0]), 1 << power});
            }
        }
    }

    int track_;
    const SmfBudget& budget_;
    std::size_t& events_;
    SmfFile& file_;
    std::int64_t tick_ = 0;
    // Zero means that no status is running; a real one has its top bit set.
    std::uint8_t status_ = 0;
    // The notes waiting for their Note Off, by channel and key, oldest first.
    std::map<std::pair<int, int>, std::deque<std::size_t>> sounding_;
};

}  // namespace

SmfFile read_smf(std::string_view bytes, const SmfBudget& budget) {
    if (bytes.size() > budget.bytes) {
        throw too_large(budget);
    }
    Bytes in(bytes);
    // The size is tested first so that a tiny file is reported as not MIDI, not as a header cut
    // short.
    if (bytes.size() < 4 || in.take(4, PAST_END_HEADER) != "MThd") {
        throw SmfError("smf_not_midi", "not a Standard MIDI File (no MThd header)", {});
    }
    const std::uint32_t header_length = in.big_endian(4);
    if (header_length < HEADER_LENGTH) {
        throw SmfError("smf_short_header", "a header shorter than six bytes", {});
    }
    SmfFile file;
    file.format = static_cast<int>(in.big_endian(2));
    const std::uint32_t tracks = in.big_endian(2);
    const std::uint32_t division = in.big_endian(2);
    // A header may be longer than the six bytes used; the rest is skipped so that the next read
    // starts at a chunk.
    in.take(header_length - HEADER_LENGTH, PAST_END_HEADER);
    if (file.format > 2) {
        throw SmfError("smf_unknown_format", "an unknown format {}", {std::to_string(file.format)});
    }
    if (division & 0x8000) {
        // Frames a second (as a negative byte) times ticks a frame: ticks a second.
        const int frames = 256 - static_cast<int>((division >> 8) & 0xFF);
        // A high byte of 0xE7 is 256 - 231 = 25 frames; with 40 ticks a frame that is 1000 ticks a
        // second and 500 a quarter.
        file.division = frames * static_cast<int>(division & 0xFF) / SMPTE_QUARTER_SECONDS_DIVISOR;
    } else {
        file.division = static_cast<int>(division);
    }
    // Also catches an SMPTE product below 2, which the integer division turns into zero.
    if (file.division <= 0) {
        throw SmfError("smf_zero_division", "a time division of zero ticks", {});
    }
    std::size_t events = 0;
    // Ends at the number of tracks the header names, leaving later bytes unread. Chunks of other
    // types are skipped by their length and not counted.
    while (!in.done() && file.tracks < static_cast<int>(tracks)) {
        const std::string_view type = in.take(4, PAST_END_CHUNK);
        const std::string_view body = in.take(in.big_endian(4), PAST_END_CHUNK);
        if (type == "MTrk") {
            TrackReader(file.tracks++, budget, events, file).read(body);
        }
    }
    if (file.tracks < static_cast<int>(tracks)) {
        file.irregularities.push_back({"smf_track_count",
                                       "the header names {} tracks, the file holds {}",
                                       {std::to_string(tracks), std::to_string(file.tracks)}});
    }
    // Must come after the last track, since the readers find their notes by index. Being stable,
    // it keeps notes with the same onset in track order.
    std::stable_sort(file.notes.begin(), file.notes.end(),
                     [](const SmfNote& a, const SmfNote& b) { return a.on < b.on; });
    return file;
}

SmfFile read_smf_file(const std::filesystem::path& path, const SmfBudget& budget) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SmfError("smf_cannot_read", "cannot read {}", {path.filename().string()});
    }
    const auto size = in.seekg(0, std::ios::end).tellg();
    if (size < 0 || static_cast<std::size_t>(size) > budget.bytes) {
        throw too_large(budget);
    }
    in.seekg(0);
    // read_smf works on views into this string, which has to live until it returns.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    return read_smf(bytes, budget);
}

}  // namespace sorvane::import
