// Designer curve: keys with optional tangents, evaluated with cubic Hermite
// segments; outside the keys the end values hold.
#pragma once

#include <vector>

namespace lb {

struct CurveKey {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {}
    /// Keys through the points with straight segments between them.
    static AnimationCurve Linear(const std::vector<std::pair<float, float>>& points);
    static AnimationCurve Constant(float v) { return Linear({{0, v}, {1, v}}); }

    float Evaluate(float t) const;
    bool Empty() const { return keys_.empty(); }
    const std::vector<CurveKey>& Keys() const { return keys_; }

private:
    std::vector<CurveKey> keys_;
};

}  // namespace lb
