// A run's car input, one CarInput per physics step, packed: each step keeps only what changed.
#pragma once

#include "vehicle/CarInput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace courier {

// Appending costs a few byte writes; the bytes start at a typical run's size and double as needed
// (a handful of small copies in a long run). A recording that would pass its room stops there
// (full()), so a long run can't grow it without bound.
//
// Each step is a mask of the fields that changed since the step before, then those fields:
// the flags in a byte, floats as the zigzag varint of the difference of their bit patterns (so a
// value that moved a little costs a byte or three and the replay gets the very same bits), the
// modes and orientations in a byte each. Unchanged steps are runs: a zero mask and their count.
class InputRecording {
public:
    // Room for this many bytes (a typical run's share allocated now); Append stops at it.
    void Reserve(std::size_t bytes);
    void Clear();
    // Adds one step. False when there is no room left (the step is not kept).
    bool Append(const CarInput& in);

    int steps() const { return steps_; }
    bool full() const { return full_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Takes packed bytes back (from a file); false, with the reason, when they don't decode into
    // exactly `steps` steps.
    bool Assign(std::vector<std::uint8_t> bytes, int steps, std::string& why);

    // Reads the steps back in order.
    class Reader {
    public:
        explicit Reader(const InputRecording& r) : rec_(&r) {}
        // The next step into `out`; false after the last one (out untouched).
        bool Next(CarInput& out);
        int read() const { return read_; }
        // The bytes broke off or held a malformed step.
        bool bad() const { return bad_; }
        std::size_t consumed() const { return at_; }

    private:
        const InputRecording* rec_;
        std::size_t at_ = 0;
        int read_ = 0;
        int run_ = 0;  // unchanged steps still to hand out
        CarInput last_{};
        bool bad_ = false;
    };

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t room_ = 0;
    int steps_ = 0;
    int runAt_ = -1;  // where the count of the current run of unchanged steps is, or -1
    int run_ = 0;
    bool full_ = false;
    CarInput last_{};
};

}  // namespace courier
