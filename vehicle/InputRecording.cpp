// Packing and unpacking a run's car input, step by step.
#include "vehicle/InputRecording.h"

#include <algorithm>
#include <cstring>

namespace courier {

namespace {

// Packs each CarInput as its difference from the one before and rebuilds the sequence from those
// bytes. Append writes a mask of these bits, then the changed fields in ascending bit order;
// Reader::Next has to take them in that same order, as nothing else in the bytes tells the fields
// apart. Both sides start from a default CarInput and carry the last step along, so a step can
// only be decoded after those before it, and other defaults would change what existing bytes mean.
// Assign runs a Reader over bytes it is given before it accepts them.
enum Field : std::uint8_t {
    kFlags = 0x01,
    kTiltX = 0x02,
    kTiltY = 0x04,
    kTiltZ = 0x08,
    kWheel = 0x10,
    kSensitivity = 0x20,
    kModes = 0x40,  // control mode, device and screen orientation
    kAxes = 0x80,   // the editor's keyboard axes
};
// The count of a run is stored in one byte, so 300 unchanged steps become two runs, of 255 and 45.
constexpr int kMaxRun = 255;
// The most one step can take: mask, flags, five varint floats, the mode varint, two orientations, two axes.
constexpr std::size_t kMaxStepBytes = 1 + 1 + 5 * 5 + 5 + 2 + 2 * 5;
// Room made at first: a typical run's bytes; a longer one grows to the full room.
constexpr std::size_t kFirstRoom = 16 * 1024;

std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float FromBits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// These bit positions are part of the packed format and have to match SetFlags. All eight bits are
// taken.
std::uint8_t Flags(const CarInput& in) {
    return static_cast<std::uint8_t>(in.accelerate | in.brake << 1 | in.gearForward << 2 | in.turnLeft << 3 |
                                     in.turnRight << 4 | in.keyboardAxes << 5 | in.releaseThrottle << 6 |
                                     in.releaseBody << 7);
}

void SetFlags(CarInput& in, std::uint8_t f) {
    in.accelerate = f & 1;
    in.brake = f & 2;
    in.gearForward = f & 4;
    in.turnLeft = f & 8;
    in.turnRight = f & 16;
    in.keyboardAxes = f & 32;
    in.releaseThrottle = f & 64;
    in.releaseBody = f & 128;
}

// Seven bits go into each byte, lowest first, and the high bit says that more follow: 300 becomes
// 0xAC 0x02. A 32-bit value takes at most five bytes.
void PutVarint(std::vector<std::uint8_t>& out, std::uint32_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3. Without it a small
// negative difference would look like a huge unsigned number and take five bytes.
std::uint32_t ZigZag(std::int32_t d) {
    return (static_cast<std::uint32_t>(d) << 1) ^ static_cast<std::uint32_t>(d >> 31);
}

// The right-hand term is 0 for an even z and all ones for an odd one: 3 gives 1 ^ 0xFFFFFFFF,
// which is -2.
std::int32_t UnZigZag(std::uint32_t z) { return static_cast<std::int32_t>((z >> 1) ^ (~(z & 1) + 1)); }

// The unsigned subtraction wraps and the addition in GetFloat wraps back, so any pair of bit
// patterns survives exactly, even across a change of sign.
void PutFloat(std::vector<std::uint8_t>& out, float before, float now) {
    PutVarint(out, ZigZag(static_cast<std::int32_t>(Bits(now) - Bits(before))));
}

// Compares bits, not values: an unchanged NaN counts as the same, while 0 and -0 differ and the
// change is recorded.
bool Same(float a, float b) { return Bits(a) == Bits(b); }

// Fails when the bytes run out or when a fifth byte still announces another.
bool GetVarint(const std::vector<std::uint8_t>& in, std::size_t& at, std::uint32_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= in.size()) return false;
        const std::uint8_t b = in[at++];
        v |= static_cast<std::uint32_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

// On entry `f` has to hold the previous step's value, as only the difference is stored.
bool GetFloat(const std::vector<std::uint8_t>& in, std::size_t& at, float& f) {
    std::uint32_t z;
    if (!GetVarint(in, at, z)) return false;
    f = FromBits(Bits(f) + static_cast<std::uint32_t>(UnZigZag(z)));
    return true;
}

bool GetByte(const std::vector<std::uint8_t>& in, std::size_t& at, std::uint8_t& b) {
    if (at >= in.size()) return false;
    b = in[at++];
    return true;
}

}  // namespace

// Until this sets a room, it is 0 and the first Append already fails as full.
void InputRecording::Reserve(std::size_t bytes) {
    room_ = bytes;
    bytes_.reserve(std::min(bytes, kFirstRoom));
}

// The room stays as set. `last_` has to return to the defaults, because a Reader starts from them.
void InputRecording::Clear() {
    bytes_.clear();
    steps_ = 0;
    runAt_ = -1;
    run_ = 0;
    full_ = false;
    last_ = CarInput{};
}

bool InputRecording::Append(const CarInput& in) {
    if (full_) return false;
    std::uint8_t mask = 0;
    if (Flags(in) != Flags(last_)) mask |= kFlags;
    if (!Same(in.tilt.x, last_.tilt.x)) mask |= kTiltX;
    if (!Same(in.tilt.y, last_.tilt.y)) mask |= kTiltY;
    if (!Same(in.tilt.z, last_.tilt.z)) mask |= kTiltZ;
    if (!Same(in.wheelAngle, last_.wheelAngle)) mask |= kWheel;
    if (!Same(in.sensitivity, last_.sensitivity)) mask |= kSensitivity;
    if (in.controlMode != last_.controlMode || in.deviceOrientation != last_.deviceOrientation ||
        in.screenOrientation != last_.screenOrientation)
        mask |= kModes;
    if (!Same(in.steerAxis, last_.steerAxis) || !Same(in.throttleAxis, last_.throttleAxis)) mask |= kAxes;

    // Tests for the largest possible step (44 bytes), whatever this one needs: with a room of 100,
    // recording stops once 57 bytes are held. `full_` then refuses every later step, so the
    // recording has no gap in the middle.
    if (bytes_.size() + kMaxStepBytes > room_) {
        full_ = true;
        return false;
    }
    // Doubling, so a long run copies its bytes a few times in all; never past the room.
    if (bytes_.size() + kMaxStepBytes > bytes_.capacity())
        bytes_.reserve(std::min(room_, std::max(bytes_.capacity() * 2, bytes_.size() + kMaxStepBytes)));
    ++steps_;
    if (mask == 0) {
        // Another step like the one before: the current run grows, or a new one starts.
        if (runAt_ >= 0 && run_ < kMaxRun) {
            bytes_[static_cast<std::size_t>(runAt_)] = static_cast<std::uint8_t>(++run_);
        } else {
            bytes_.push_back(0);
            // Taken after the zero mask is pushed, so it is the position of the count pushed
            // below. An index stays valid when the vector reallocates.
            runAt_ = static_cast<int>(bytes_.size());
            run_ = 1;
            bytes_.push_back(1);
        }
        return true;
    }
    // Closes the run. Otherwise a later unchanged step would be added to a count that lies before
    // this step, and replay out of order.
    runAt_ = -1;
    bytes_.push_back(mask);
    if (mask & kFlags) bytes_.push_back(Flags(in));
    if (mask & kTiltX) PutFloat(bytes_, last_.tilt.x, in.tilt.x);
    if (mask & kTiltY) PutFloat(bytes_, last_.tilt.y, in.tilt.y);
    if (mask & kTiltZ) PutFloat(bytes_, last_.tilt.z, in.tilt.z);
    if (mask & kWheel) PutFloat(bytes_, last_.wheelAngle, in.wheelAngle);
    if (mask & kSensitivity) PutFloat(bytes_, last_.sensitivity, in.sensitivity);
    if (mask & kModes) {
        // The mode is stored whole, not as a difference, and all three values are written even if
        // only one changed.
        PutVarint(bytes_, ZigZag(in.controlMode));
        bytes_.push_back(static_cast<std::uint8_t>(in.deviceOrientation));
        bytes_.push_back(static_cast<std::uint8_t>(in.screenOrientation));
    }
    if (mask & kAxes) {
        PutFloat(bytes_, last_.steerAxis, in.steerAxis);
        PutFloat(bytes_, last_.throttleAxis, in.throttleAxis);
    }
    last_ = in;
    return true;
}

// Decodes into a separate recording first, so a failure leaves this one as it was. Next stops
// after `steps` steps, so leftover bytes show only in consumed().
bool InputRecording::Assign(std::vector<std::uint8_t> bytes, int steps, std::string& why) {
    InputRecording r;
    r.bytes_ = std::move(bytes);
    r.room_ = r.bytes_.size();
    r.steps_ = steps;
    Reader reader(r);
    CarInput in;
    int n = 0;
    while (reader.Next(in)) ++n;
    if (reader.bad() || n != steps || reader.consumed() != r.bytes_.size()) {
        why = reader.bad() ? "the steps break off" : "it holds " + std::to_string(n) + " steps, not " + std::to_string(steps);
        return false;
    }
    r.full_ = true;  // a recording read back is not appended to
    *this = std::move(r);
    return true;
}

bool InputRecording::Reader::Next(CarInput& out) {
    if (bad_ || read_ >= rec_->steps_) return false;
    // The rest of a run is handed out from `last_` without touching the bytes.
    if (run_ > 0) {
        --run_;
        ++read_;
        out = last_;
        return true;
    }
    const std::vector<std::uint8_t>& b = rec_->bytes_;
    std::uint8_t mask;
    // The comma expression sets `bad_` and returns false; from then on every call returns false at
    // once.
    if (!GetByte(b, at_, mask)) return bad_ = true, false;
    CarInput next = last_;
    if (mask == 0) {
        std::uint8_t n;
        if (!GetByte(b, at_, n) || n == 0) return bad_ = true, false;
        // This call hands out the first step of the run itself: a count of 3 leaves 2 for the next
        // calls. A count of 0 was refused above, as Append starts each run at 1.
        run_ = n - 1;
        ++read_;
        out = last_;
        return true;
    }
    // Once a read fails, `ok` short-circuits the later ones. The fields go into the copy `next`,
    // so a step that breaks off halfway reaches neither `last_` nor `out`.
    bool ok = true;
    std::uint8_t f = 0;
    if (mask & kFlags) {
        ok = ok && GetByte(b, at_, f);
        SetFlags(next, f);
    }
    if (mask & kTiltX) ok = ok && GetFloat(b, at_, next.tilt.x);
    if (mask & kTiltY) ok = ok && GetFloat(b, at_, next.tilt.y);
    if (mask & kTiltZ) ok = ok && GetFloat(b, at_, next.tilt.z);
    if (mask & kWheel) ok = ok && GetFloat(b, at_, next.wheelAngle);
    if (mask & kSensitivity) ok = ok && GetFloat(b, at_, next.sensitivity);
    if (mask & kModes) {
        std::uint32_t mode = 0;
        std::uint8_t dev = 0, scr = 0;
        ok = ok && GetVarint(b, at_, mode) && GetByte(b, at_, dev) && GetByte(b, at_, scr);
        next.controlMode = UnZigZag(mode);
        next.deviceOrientation = static_cast<engine::DeviceOrientation>(dev);
        next.screenOrientation = static_cast<engine::ScreenOrientation>(scr);
    }
    if (mask & kAxes) ok = ok && GetFloat(b, at_, next.steerAxis) && GetFloat(b, at_, next.throttleAxis);
    if (!ok) return bad_ = true, false;
    last_ = next;
    ++read_;
    out = next;
    return true;
}

}  // namespace courier
