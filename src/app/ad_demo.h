// --ad-demo FORMAT: asks the ad service for one ad two real seconds into the run, so
// a screenshot (--at-real) or a person can see the house ads without the menu.
#pragma once

#include <string>

#include "platform/core/scene_system.h"

namespace lb {

class AdDemo : public SceneSystem {
public:
    static constexpr double kAskAt = 2.0;
    explicit AdDemo(std::string format) : format_(std::move(format)) {}
    void LateFrame(Scene& scene) override;

private:
    std::string format_;
    bool asked_ = false;
};

}  // namespace lb
