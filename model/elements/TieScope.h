#pragma once
// Lets a tie search walk cursor row 3 across systems and pages without
// disturbing the stem handle's own row: the cursors it touches are saved
// when it starts and put back when it ends, also on an early return.

#include "model/elements/ChordElements.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

class CTieScope {
public:
    // Puts row 3 on the handle's staff (a handle on row 3 moves to row 0 for
    // the time of the scope).
    explicit CTieScope(CStemElement& stem);
    ~CTieScope();
    CTieScope(const CTieScope&) = delete;
    CTieScope& operator=(const CTieScope&) = delete;

    bool Ready() const { return m_bReady; }

private:
    void RestoreAll();

    CStemElement& m_stem;
    CEMFScore* m_pScore;
    int m_nRow;            // the row the handle came from
    SavedCursor m_row{};   // that row's cursor (row 0's when the handle moved)
    SavedCursor m_row3{};
    bool m_bReady = false;
    bool m_bMoved = false;
    bool m_bSaved = false;
};

}  // namespace lyr
