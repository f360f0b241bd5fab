#pragma once
// Saves a cursor row of a score object and puts it back at the end of the
// scope, for walks that move the row over other staves.

#include "model/score/EMFScore.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

class RowKeeper {
public:
    RowKeeper(CEMFScore* score, int row) : m_pScore(score), m_nRow(row) {
        m_pScore->SelectContext();
        EmfSaveCursor(m_pScore->GetData(), m_nRow, m_saved);
    }
    ~RowKeeper() { Restore(); }
    RowKeeper(const RowKeeper&) = delete;
    RowKeeper& operator=(const RowKeeper&) = delete;

    // Puts the row back now (the scope's end does it again).
    void Restore() const {
        m_pScore->SelectContext();
        EmfRestoreCursor(m_pScore->GetData(), m_nRow, m_saved);
    }
    // Keeps the row's present place as the one to go back to.
    void SaveHere() {
        m_pScore->SelectContext();
        EmfSaveCursor(m_pScore->GetData(), m_nRow, m_saved);
    }

private:
    CEMFScore* m_pScore;
    int m_nRow;
    SavedCursor m_saved{};
};

}  // namespace lyr
