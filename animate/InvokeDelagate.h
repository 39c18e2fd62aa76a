// Calls a handler once, in its first update, with its own id and parameter, and finishes.
#pragma once

#include "animate/AnimateHandlers.h"
#include "animate/IAnimateKeyFrame.h"

#include <any>

namespace courier {

class InvokeDelagate final : public KeyFrameOf<InvokeDelagate, KeyFrameMatch::Never> {
public:
    InvokeDelagate(int id, AnimateInvokeHandler hdlr, std::any param = {})
        : KeyFrameOf(id), handler(std::move(hdlr)), invokeParam(std::move(param)) {}

    AnimateInvokeHandler handler;  // skipped once its object is destroyed
    std::any invokeParam;

    void Start() override {}
    void Stop() override {}
    bool Update() override {
        handler(Id, invokeParam);
        return false;
    }
};

}  // namespace courier
