// Skyline bottom-left rectangle packing onto one or more pages.
#pragma once

#include <vector>

namespace lb {

struct PackRect {
    int w = 0, h = 0;          // input size
    int page = -1, x = 0, y = 0;  // output: page index and top-left, -1 if it fits nowhere
};

struct PageSize {
    int w = 0, h = 0;
};

/// Places every rect (in the given order) with `padding` pixels of space kept
/// around it on pages of at most maxW x maxH, opening pages as needed. The
/// returned page sizes are trimmed to the used area (multiples of 4).
std::vector<PageSize> PackRects(std::vector<PackRect>& rects, int maxW, int maxH, int padding);

}  // namespace lb
