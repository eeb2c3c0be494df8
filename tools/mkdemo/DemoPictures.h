// The demo's system graphic, title picture and game-over picture.
#pragma once

#include "Canvas.h"
#include "PixelArt.h"

#include "graphics/DuvizaImage.h"

namespace lumina::demo {

// 160 × 80: window background and frame, cursor, indicators, timer digits, the screen background and
// text shadow colours, and twenty text colours.
TBitmap DrawSystemSheet();
// 80 × 96: icons, gauges and digits.
TBitmap DrawSystem2Sheet();
// 320 × 240 each.
TCanvas DrawTitlePicture(const TArtBook& art);
TCanvas DrawGameOverPicture(const TArtBook& art);

}  // namespace lumina::demo
