/*
 * Stamps each message, line and position of a run with the clock's time and appends it to the
 * shared RunRecords, which keep them in order until clear empties them.
 */
#include "run_records.h"

#include "texts/interface_texts.h"

namespace sorvane::web {

void RunRecords::clear() {
    messages.clear();
    lines.clear();
    positions.clear();
}

void RecordingPort::write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    records_.messages.push_back({clock_.now(), status, data1, data2, false});
}

void RecordingPort::write_short_at_once(std::uint8_t status, std::uint8_t data1,
                                        std::uint8_t data2) {
    records_.messages.push_back({clock_.now(), status, data1, data2, true});
}

void RecordingHost::log(std::string line) {
    records_.lines.push_back({clock_.now(), std::move(line)});
}

std::string RecordingHost::text(std::string_view key) {
    return std::string(texts::text_for(lang_, key));
}

void RecordingHost::position(const performance::RunPosition& where) {
    // A new pass starts its own count: positions of passes 1, 1, 2, 2 get the indexes 0, 1, 2, 3
    // and the pass indexes 0, 1, 0, 1.
    if (where.pass != pass_) {
        pass_ = where.pass;
        pass_began_ = sounded_;
    }
    records_.positions.push_back({clock_.now(), where, sounded_, sounded_ - pass_began_});
    ++sounded_;
}

}  // namespace sorvane::web
