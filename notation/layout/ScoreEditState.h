#pragma once
// The notation editor's part of a document score object: the play marks of
// playback following, the in-place text editor and the state of the text or
// lyric edit under way. Its factory is installed at start-up, so every
// document score object carries one; EditStateOf finds it.
//
// Also here: the editor's answer to the model's question whether a drag or an
// in-place edit is under way, and the drawing rectangle of a record.

#include <cstdint>
#include <span>

#include "model/score/ScoreCompanions.h"
#include "notation/layout/PlayMarkQueue.h"
#include "notation/layout/TextBlock.h"
#include "platform/core/Geometry.h"

namespace lyr {

class CEMFEditScore;
class CStaffGeometry;
class MeasuringDcProvider;

class ScoreEditState : public EditCompanion {
public:
    explicit ScoreEditState(CEMFEditScore& owner);
    ~ScoreEditState() override;
    ScoreEditState(const ScoreEditState&) = delete;
    ScoreEditState& operator=(const ScoreEditState&) = delete;

    CEMFEditScore& Owner() const { return m_owner; }

    PlayMarkQueue m_marks;
    CTextBlock m_textBlock;

    // The edit under way.
    std::int32_t m_nEditOffset = -1;     // the "text" record or chord edited, -1 none
    std::uint32_t m_dwEditPos = 0;       // packed staff position when it was opened
    std::int32_t m_nLyricMode = 0;       // 1 while a lyric verse is edited
    std::int32_t m_nLyricStyle = 1;      // text-style index new lyrics get
    std::int32_t m_nVerse = 0;           // 0 to 7
    std::int32_t m_nSavedToolClass = 0;  // the class a new text item switched away from
    RECT m_editRect{};                   // page units, written by drawing
    RECT m_repaintRect{};                // to invalidate after a change
    POINT m_scroll{};                    // added to the repaint rectangle

    // Measuring device contexts of the editing view (not owned; null: none).
    MeasuringDcProvider* m_pMeasuring = nullptr;

    bool IsEditing() const { return m_nEditOffset != -1; }

private:
    CEMFEditScore& m_owner;
};

// The editor's part of a document score object; null without one.
ScoreEditState* EditStateOf(CEMFEditScore& score);
// The same for a score object that may be a document's (null otherwise).
ScoreEditState* EditStateOf(const CEMFScore& score);

// Makes the editor's part of every document score object (and arms the
// drag state when the palette is in Edit Shape mode).
EditCompanionFactory& NotationEditCompanions();
// Non-zero while a tool drag moves a symbol or an in-place edit is open.
EditStateHooks& NotationEditStateHooks();

// The drawing rectangle of a record in view coordinates and its signed word
// at offset 6 (zoomed as a y); 0 with an empty rectangle for a record
// without a box or with an empty one.
int RecordRect(std::span<const std::uint8_t> record, RECT* out, const CStaffGeometry& geometry);

}  // namespace lyr
