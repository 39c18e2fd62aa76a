// Calls a handler once, in its first update, with its own id and parameter, and finishes.
#pragma once

#include "animate/AnimateHandlers.h"
#include "animate/IAnimateKeyFrame.h"

#include <any>

namespace courier {

class InvokeDelagate final : public IAnimateKeyFrame {
public:
    InvokeDelagate(int id, AnimateInvokeHandler hdlr, std::any param = {})
        : handler(std::move(hdlr)), Id(id), invokeParam(std::move(param)) {}

    AnimateInvokeHandler handler;  // skipped once its object is destroyed
    int Id = 0;
    std::any invokeParam;

    void Start() override {}
    void Stop() override {}
    bool Update() override {
        handler(Id, invokeParam);
        return false;
    }
    bool IsEqual(const IAnimateKeyFrame&) const override { return false; }
    int GetId() const override { return Id; }
};

}  // namespace courier
