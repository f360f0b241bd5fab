#pragma once
// Steps the text and lyric entry share: opening the score's text block on an
// item and the client device context to measure with.

#include <memory>

#include "platform/gfx/DeviceContext.h"

namespace lyr {

class CEMFEditScore;
class ScoreEditState;

// Opens the block on the item of row 0 (verse mode for a lyric) and records the edit.
void OpenBlockOn(CEMFEditScore& score, ScoreEditState& state, int row, int offset, const char* text, bool lyric);
// A client DC of the editing view; null without one.
std::unique_ptr<DeviceContext> ClientDC(ScoreEditState& state);

}  // namespace lyr
