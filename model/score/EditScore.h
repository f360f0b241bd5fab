#pragma once
// The score document's own score object: a score object that also keeps the
// state of the file it came from (the version read, and what the automatic
// backup needs: when editing started and how many changes were made since).
// The notation editor adds its edit and drag state to it: the plain members
// here, and what is typed above the model (play marks, the in-place text
// editor, the view's drag tool) in a companion the editor's factory makes
// (ScoreCompanions.h). While it lives it answers the store's calls into the
// score object for its score data block (OpenScores.h).

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "model/score/EMFScore.h"
#include "model/score/EditScoreHost.h"

namespace lyr {

class CEMFView;

class CEMFEditScore : public CEMFScore {
public:
    static constexpr std::size_t kGuitarChordSize = 72;

    CEMFEditScore(ScoreHeader header, ScoreData data);
    // Deletes the document's backup copy when there is one.
    ~CEMFEditScore();

    CEMFView* GetView() const { return m_pView; }
    // The editor's companion; null when no editor is installed.
    EditCompanion* Companion() const { return m_pCompanion.get(); }

    std::int32_t m_nVoiceButton = 1;       // the view's voice command chosen last, 1 to 5
    std::int32_t m_nDragState = 0;         // 0 Edit Shape off, 1 armed, 2 moving a symbol, 3 moving a grip
    POINT m_ptDragStart{};
    std::int32_t m_nDragRecord = -1;       // staff-stream offset of the dragged record
    std::array<std::int16_t, 4> m_dragSavedBox{};  // its box before the drag
    std::int32_t m_nLastDragRecord = 0;    // the dragged record's partner
    std::int32_t m_nDragGrip = 0;
    std::int32_t m_nDragTool = 0;          // palette tool id of the dragged symbol
    std::uint32_t m_dwLastInsertPos = 0;   // packed position of row 0 at the last insertion
    CEMFView* m_pView = nullptr;           // set by the view that edits the score
    EditScoreViewLink* m_pViewLink = nullptr;  // the M-key flag of the view; null: none
    EditScoreDocLink* m_pDocLink = nullptr;    // the document's tempo store; null: none
    std::array<std::uint8_t, kGuitarChordSize> m_guitarChord{};  // the guitar-chord tool's work record

    std::uint16_t m_wFileVersion = 0;      // the ".vov" version last read, 0 when built from scratch
    std::uint32_t m_dwEditStartMinute = 0; // minute of building or of the last backup
    std::int32_t m_nChangeCount = 0;       // edits since then, counted by the document
    std::filesystem::path m_backupPath;    // this document's backup copy

private:
    std::unique_ptr<EditCompanion> m_pCompanion;
};

// The M-key flag of the score's view, 0 without a host.
inline int MKeyPlacementFlag(const CEMFEditScore& score) {
    return score.m_pViewLink ? score.m_pViewLink->MKeyPlacementFlag() : 0;
}

// The current minute of the system's steady clock.
std::uint32_t CurrentMinute();

}  // namespace lyr
