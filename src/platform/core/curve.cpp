/*
 * Builds curves from points and evaluates them by finding the two keys around a time and blending
 * them with cubic Hermite weights. The lookup is a binary search, so keys must be in ascending
 * time order; nothing here sorts them.
 */
#include "platform/core/curve.h"

#include <algorithm>
#include <cmath>

namespace lb {

AnimationCurve AnimationCurve::Linear(const std::vector<std::pair<float, float>>& pts) {
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < pts.size(); ++i) {
        CurveKey k{pts[i].first, pts[i].second, 0, 0};
        if (i > 0) {
            float dt = pts[i].first - pts[i - 1].first;
            // Points (0, 0) and (2, 4) give slope 4 / 2 = 2; equal times give 0 instead of
            // dividing by zero.
            k.inTangent = dt != 0 ? (pts[i].second - pts[i - 1].second) / dt : 0;
        }
        if (i + 1 < pts.size()) {
            float dt = pts[i + 1].first - pts[i].first;
            k.outTangent = dt != 0 ? (pts[i + 1].second - pts[i].second) / dt : 0;
        }
        keys.push_back(k);
    }
    return AnimationCurve(std::move(keys));
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
    const CurveKey& b = *it;
    const CurveKey& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return s < 1 ? a.value : b.value;  // stepped
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, so dt rescales them.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace lb
