// A placeholder component the ad screens carry: its start, per-frame and pause hooks do nothing.
#pragma once

#include "engine/core/Component.h"

namespace courier {

class displayAd : public engine::Component {
public:
    void Start() override {}
    void Update() override {}
    void OnApplicationPause(bool) override {}

    const char* typeName() const override { return "displayAd"; }
};

}  // namespace courier
