// The application icon: a fighting stickman on a rounded tile, drawn at any size from
// the same vector shapes, so every size of the desktop's icon theme is sharp.
#pragma once

#include <string>
#include <vector>

#include "platform/render/art/image.h"

namespace lb {

/// The icon, `size` x `size` pixels (16 or more).
Image AppIcon(int size);
/// The sizes installed into the icon theme.
const std::vector<int>& AppIconSizes();
/// Writes DIR/hicolor/NxN/apps/linebrawl.png for every size; false (logged) when one fails.
bool WriteAppIcons(const std::string& dir);

}  // namespace lb
