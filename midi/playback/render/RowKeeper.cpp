/*
 * Keeps a cursor row in two pieces, the saved cursor and a raw copy of the staff entries in its
 * image, and also seeks rows to a staff from a reset cursor.
 */
#include "midi/playback/render/RowKeeper.h"

#include <algorithm>

#include "store/cursor/CursorRow.h"

namespace lyr {

RowKeeper::RowKeeper(ScoreData data, int row) : m_data(data), m_row(row) {
    EmfSaveCursor(data, row, m_cursor);
    const CursorRow cursor(data, row);
    if (!cursor) return;
    const auto image = cursor.Image().subspan(layout::cursor::kStaffEntries, m_entries.size());
    std::copy(image.begin(), image.end(), m_entries.begin());
    m_hasEntries = true;
}

// The entries are written after the cursor, so they replace whatever restoring it left there.
void RowKeeper::Restore() const {
    EmfRestoreCursor(m_data, m_row, m_cursor);
    if (!m_hasEntries) return;
    const CursorRow cursor(m_data, m_row);
    if (!cursor) return;
    std::copy(m_entries.begin(), m_entries.end(), cursor.Image().subspan(layout::cursor::kStaffEntries).begin());
}

// Stops at the first seek that fails and leaves the row where it got to.
int ScoreMidi_SeekStaff(ScoreData data, int row, int scorePart, int page, int system, int staff) {
    EmfResetCursor(data, row);
    return EmfSeekPart(data, row, scorePart) && EmfSeekPage(data, row, page) && EmfSeekSystem(data, row, system) &&
                   EmfSeekStaff(data, row, staff)
               ? 1
               : 0;
}

}  // namespace lyr
