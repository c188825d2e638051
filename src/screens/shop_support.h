// Small helpers the shop screens share.
#pragma once

#include <string>

namespace lb {

class Scene;

/// A catalogue text (a good's name or description) in the player's language when the
/// text tables know it by its English, else as written.
std::string TrCatalogue(Scene& scene, const std::string& english);

}  // namespace lb
