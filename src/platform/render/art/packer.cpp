/*
 * Packs rectangles page by page with a skyline: a row of flat segments marking, for each stretch
 * of x, the first free y below what is already placed. PackRects tries the pages in order and
 * opens a new one when none has room. Each Skyline picks the spot, updates its segments and
 * remembers how far it was filled, which gives the trimmed page size. Gaps left under a placed
 * rect are not reused, so the order of the input affects how tight the result is.
 */
#include "platform/render/art/packer.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace lb {

namespace {
struct Skyline {
    struct Node {
        int x, y, w;
    };
    int width, height;
    std::vector<Node> nodes;
    int used = 0, usedW = 0;

    Skyline(int w, int h) : width(w), height(h), nodes{{0, 0, w}} {}

    // Lowest y at which a w-wide rect starting at node i fits, or -1.
    int FitAt(size_t i, int w, int h) const {
        int x = nodes[i].x;
        if (x + w > width) return -1;
        int y = 0, left = w;
        // The rect rests on the deepest segment it spans. With segments 10 wide at y 0 and 20 wide
        // at y 6, a rect 15 wide starting at the first lands at y 6.
        for (size_t j = i; left > 0; ++j) {
            if (j >= nodes.size()) return -1;
            y = std::max(y, nodes[j].y);
            if (y + h > height) return -1;
            left -= nodes[j].w;
        }
        return y;
    }

    bool Insert(int w, int h, int& outX, int& outY) {
        int bestY = INT_MAX, bestBottom = INT_MAX, bestX = 0;
        size_t best = SIZE_MAX;
        for (size_t i = 0; i < nodes.size(); ++i) {
            int y = FitAt(i, w, h);
            if (y < 0) continue;
            if (y + h < bestBottom || (y + h == bestBottom && nodes[i].x < bestX)) {
                bestBottom = y + h;
                bestY = y;
                bestX = nodes[i].x;
                best = i;
            }
        }
        if (best == SIZE_MAX) return false;
        Node fresh{bestX, bestY + h, w};
        // The new segment shares its x with segment `best`, so whatever it covers comes right
        // after it. Placing 30x20 on an empty page 100 wide leaves {0,20,30} and {30,0,70}.
        nodes.insert(nodes.begin() + static_cast<long>(best), fresh);
        // Shrink or drop the nodes the new one now covers.
        for (size_t i = best + 1; i < nodes.size();) {
            int end = fresh.x + fresh.w;
            if (nodes[i].x >= end) break;
            int cut = end - nodes[i].x;
            nodes[i].x += cut;
            nodes[i].w -= cut;
            if (nodes[i].w <= 0) nodes.erase(nodes.begin() + static_cast<long>(i));
            else break;
        }
        for (size_t i = 0; i + 1 < nodes.size();) {
            if (nodes[i].y == nodes[i + 1].y) {
                nodes[i].w += nodes[i + 1].w;
                nodes.erase(nodes.begin() + static_cast<long>(i) + 1);
            } else {
                ++i;
            }
        }
        used = std::max(used, bestY + h);
        usedW = std::max(usedW, bestX + w);
        outX = bestX;
        outY = bestY;
        return true;
    }
};
}  // namespace

std::vector<PageSize> PackRects(std::vector<PackRect>& rects, int maxW, int maxH, int padding) {
    std::vector<Skyline> pages;
    for (PackRect& r : rects) {
        r.page = -1;
        int w = r.w + 2 * padding, h = r.h + 2 * padding;
        // Skipped rects keep page -1. This check also ends the loop below: whatever passes it fits
        // an empty page.
        if (r.w <= 0 || r.h <= 0 || w > maxW || h > maxH) continue;
        for (size_t p = 0; p <= pages.size() && r.page < 0; ++p) {
            if (p == pages.size()) pages.emplace_back(maxW, maxH);
            int x, y;
            if (pages[p].Insert(w, h, x, y)) {
                r.page = static_cast<int>(p);
                r.x = x + padding;
                r.y = y + padding;
            }
        }
    }
    std::vector<PageSize> sizes;
    // Rounds up to a multiple of 4, so 130 becomes 132, but not past the page itself.
    for (const Skyline& s : pages) sizes.push_back({std::min(s.width, (s.usedW + 3) / 4 * 4), std::min(s.height, (s.used + 3) / 4 * 4)});
    return sizes;
}

}  // namespace lb
