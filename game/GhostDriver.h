// A car's driver that is a recording: it hands the car the steps of a ghost, one per physics step.
#pragma once

#include "vehicle/CarDriver.h"
#include "vehicle/InputRecording.h"

#include <memory>

namespace courier {

// Drives a replay (a real car with no other driver) or the level's ghost. After the last step the
// car gets an idle input (no pedal, no steering change); a ghost then leaves the course.
class GhostDriver : public CarDriver {
public:
    explicit GhostDriver(std::shared_ptr<const InputRecording> inputs) : inputs_(std::move(inputs)), reader_(*inputs_) {}
    GhostDriver(const GhostDriver&) = delete;

    // Leave at the end of the recording (the level's ghost); a replay stays to be asked.
    bool vanishAtEnd = false;

    void ReadInput(CarInput& input) override;
    void FinishLineReached(Car& car) override;

    // Steps handed out so far; the steps when the car first met the finish line (-1 not yet).
    int fed() const { return fed_; }
    int finishedAt() const { return finishedAt_; }
    bool ended() const { return fed_ >= inputs_->steps(); }
    const InputRecording& inputs() const { return *inputs_; }

    const char* typeName() const override { return "GhostDriver"; }

private:
    std::shared_ptr<const InputRecording> inputs_;
    InputRecording::Reader reader_;
    int fed_ = 0;
    int finishedAt_ = -1;
    bool left_ = false;
};

}  // namespace courier
