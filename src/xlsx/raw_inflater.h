#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sorvane::xlsx {

// Inflates the raw deflate data of one archive entry fed to it piece by piece, and knows how
// many compressed bytes the data actually took: an entry's headers may claim any compressed
// size, but the inflater stops where the deflate data ends.
class RawInflater {
  public:
    RawInflater();
    RawInflater(RawInflater&&) noexcept;
    RawInflater& operator=(RawInflater&&) noexcept;
    ~RawInflater();

    // Whether all input given so far has been taken in.
    bool wants_input() const;
    // Gives the next piece of compressed data; it must stay in place until taken in.
    void give(const char* data, std::size_t size);

    enum class Step { more, end, damaged };
    // Inflates into `into`, setting `produced`; `end` once the deflate data is complete,
    // `damaged` when it is not valid deflate data.
    Step inflate_into(char* into, std::size_t capacity, std::size_t& produced);

    // The compressed bytes the inflater has taken in so far.
    std::uint64_t consumed() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sorvane::xlsx
