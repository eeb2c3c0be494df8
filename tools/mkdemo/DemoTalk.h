// The elder's conversation: a face of the demo's own, a question with two answers, and what the elder
// says once the hero has answered yes.
#pragma once

#include "Canvas.h"

namespace lumina {
class TLcfMap;
}

namespace lumina::demo {

class TArtBook;

// On once the hero has told the elder that he met the cat.
inline constexpr int kMetCatSwitch = 21;
inline constexpr char kElderFace[] = "Elder";

// The face set: the elder's face, twice as large as its art, in cell 0 of 4 × 4 cells of 48 pixels.
TCanvas DrawFaceSheet(const TArtBook& art);
// Gives the village's elder his conversation: the question first, and a second page once it is answered
// yes. Raises std::logic_error when the village has no elder.
void AddElderTalk(TLcfMap& village);

}  // namespace lumina::demo
