/*
 * Wraps a zlib stream so that compressed pieces go in and plain bytes come out in separate steps.
 * The caller gives a piece when wants_input says so, then inflates until a step reports end or
 * damaged. Both sides share one z_stream, whose unread count also yields the consumed total.
 */
#include "xlsx/raw_inflater.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace sorvane::xlsx {

// Kept on the heap because zlib's internal state points back at its z_stream: moving a RawInflater
// must not change the stream's address.
struct RawInflater::State {
    z_stream stream{};
    std::uint64_t given = 0;

    State() {
        // Negative window bits: raw deflate data, as a zip entry holds it.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    ~State() { inflateEnd(&stream); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

RawInflater::RawInflater() : state_(std::make_unique<State>()) {}
RawInflater::RawInflater(RawInflater&&) noexcept = default;
RawInflater& RawInflater::operator=(RawInflater&&) noexcept = default;
RawInflater::~RawInflater() = default;

bool RawInflater::wants_input() const {
    return state_->stream.avail_in == 0;
}

void RawInflater::give(const char* data, std::size_t size) {
    // Replaces the previous piece, so call this once wants_input is true; bytes still unread would
    // be lost yet stay counted in `given`.
    state_->stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    state_->stream.avail_in = static_cast<uInt>(size);
    state_->given += size;
}

RawInflater::Step RawInflater::inflate_into(char* into, std::size_t capacity,
                                            std::size_t& produced) {
    z_stream& stream = state_->stream;
    // avail_out is a uInt, so one call fills at most 1 GiB and a larger buffer takes several.
    const std::size_t room = std::min<std::size_t>(capacity, std::size_t{1} << 30);
    stream.next_out = reinterpret_cast<Bytef*>(into);
    stream.avail_out = static_cast<uInt>(room);
    const int status = inflate(&stream, Z_NO_FLUSH);
    produced = room - stream.avail_out;
    if (status == Z_STREAM_END)
        return Step::end;
    // Z_BUF_ERROR with no input left means that inflate could not go on yet, not that the data is
    // bad.
    if (status == Z_OK || (status == Z_BUF_ERROR && stream.avail_in == 0))
        return Step::more;
    return Step::damaged;
}

std::uint64_t RawInflater::consumed() const {
    return state_->given - state_->stream.avail_in;
}

}  // namespace sorvane::xlsx
