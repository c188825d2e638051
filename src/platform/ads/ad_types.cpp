/*
 * Maps the ad enums to fixed names and reads mode and viewer names back. The parsers compare
 * against the name functions, so a spelling is written in one place only.
 */
#include "platform/ads/ad_types.h"

namespace lb {

const char* AdFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
        case AdFormat::AppOpen: return "app_open";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

const char* AdModeName(AdMode m) {
    switch (m) {
        case AdMode::House: return "house";
        case AdMode::None: return "none";
        case AdMode::Flaky: return "flaky";
    }
    return "?";
}

bool ParseAdMode(std::string_view s, AdMode& out) {
    // A new mode must be added to this list too, or its name will not parse.
    for (AdMode m : {AdMode::House, AdMode::None, AdMode::Flaky})
        if (s == AdModeName(m)) {
            out = m;
            return true;
        }
    // The match is exact, and `out` keeps its old value on failure.
    return false;
}

const char* AdViewerName(AdViewer v) {
    switch (v) {
        case AdViewer::Person: return "person";
        case AdViewer::Watch: return "watch";
        case AdViewer::Skip: return "skip";
        case AdViewer::Close: return "close";
    }
    return "?";
}

bool ParseAdViewer(std::string_view s, AdViewer& out) {
    for (AdViewer v : {AdViewer::Person, AdViewer::Watch, AdViewer::Skip, AdViewer::Close})
        if (s == AdViewerName(v)) {
            out = v;
            return true;
        }
    return false;
}

}  // namespace lb
