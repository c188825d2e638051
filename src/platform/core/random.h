// The one seedable random source. Draws are computed from raw 32-bit outputs by
// our own formulas (not std distributions) so a seed gives the same game on any
// standard library.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace lb {

class Random {
public:
    explicit Random(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed) { gen_.seed(seed); }

    uint32_t NextU32() { return static_cast<uint32_t>(gen_()); }
    /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        return static_cast<int>(minInclusive + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
    }
    /// Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive) {
        double u = NextU32() / 4294967295.0;
        return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
    }
    /// Float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

    template <class T>
    void Shuffle(std::vector<T>& v) {
        for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) {
            int j = Range(0, i + 1);
            std::swap(v[i], v[j]);
        }
    }

private:
    std::mt19937 gen_;
};

}  // namespace lb
