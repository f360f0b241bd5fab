#pragma once
// The score document's own score object: a score object that also keeps the
// state of the file it came from (the version read, and what the automatic
// backup needs: when editing started and how many changes were made since).
// The notation editor adds its edit and drag state to it. While it lives it
// answers the store's calls into the score object for its score data block
// (OpenScores.h).

#include <cstdint>
#include <filesystem>

#include "model/score/EMFScore.h"

namespace lyr {

class CEMFEditScore : public CEMFScore {
public:
    CEMFEditScore(ScoreHeader header, ScoreData data);
    // Deletes the document's backup copy when there is one.
    ~CEMFEditScore();

    std::uint16_t m_wFileVersion = 0;      // the ".vov" version last read, 0 when built from scratch
    std::uint32_t m_dwEditStartMinute = 0; // minute of building or of the last backup
    std::int32_t m_nChangeCount = 0;       // edits since then, counted by the document
    std::filesystem::path m_backupPath;    // this document's backup copy
};

// The current minute of the system's steady clock.
std::uint32_t CurrentMinute();

}  // namespace lyr
