// The event iterator: its cursors, the choice of the objects ahead and
// behind, and the plain steps.

#include "midi/sequencer/EventIterator.h"

#include <algorithm>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"

namespace lyr {

// With position 0 the cursors are built but stay unstarted and nothing is selected, so Current
// gives null until the first Next moves every cursor. Any other position seeks each cursor and
// selects at once. The pass counts are cleared in the measure table itself, not in a copy.
CEventIterator::CEventIterator(CMidiSong* song, std::uint16_t firstTrack, std::uint16_t lastTrack,
                               std::uint32_t filter, std::int32_t position, std::int32_t startTime,
                               std::int32_t endTime, std::uint16_t trackMask, std::uint16_t trackValue,
                               bool repeatMode)
    : m_pSong(song),
      m_nFirstTrack(firstTrack),
      m_nLastTrack(lastTrack),
      m_dwFilter(filter),
      m_nStartTime(startTime),
      m_nEndTime(endTime),
      m_nTrackMask(trackMask),
      m_nTrackValue(trackValue),
      m_bRepeatMode(repeatMode) {
    if (!song) return;

    m_pMeasures = MidiCalls().MeasureTable();
    if (m_pMeasures) {
        if (startTime != 0) m_stack[0].measure = MeasureOf(startTime);
        m_pMeasures->ResetRepeatState();
        m_nPreviousMeasure = 0;
        m_nCurrentMeasure = MeasureOf(position);
        for (int i = 0; i < m_pMeasures->GetCount(); ++i) m_pMeasures->MeasureAt(i)->m_byPassCount = 0;
        if (CMeasureEvent* current = m_pMeasures->MeasureAt(m_nCurrentMeasure)) {
            ++current->m_byEntryCount;
            // The bottom entry still reads pass 1 of 2, so Push takes it for unfinished: a repeat
            // opening here lands at depth 1 with bit 7 set, and entry 0 stays beneath it.
            if (current->m_byFlags & CMeasureEvent::kRepeatStart) Push(m_nCurrentMeasure);
        }
    }

    // The range ends at the song's last track. (Lowering it to the number of
    // tracks minus 1 would leave the last tracks out of a song with gaps in
    // its table, as deleting a track leaves.)
    const std::int8_t last = song->GetLastTrack();
    if (last == CMidiSong::kNoTrack) return;
    if (m_nLastTrack > last) m_nLastTrack = static_cast<std::uint16_t>(last);
    if (m_nLastTrack < m_nFirstTrack) return;
    auto add = [&](int number) {
        CMidiTrack* track = song->GetTrack(number);
        // Gaps in the song's table give null tracks and are passed over. Only the masked bits are
        // compared: mask 0 with value 0 admits every track present.
        if (!track || (track->m_wFlags & m_nTrackMask) != m_nTrackValue) return;
        auto cursor = std::make_unique<CTrackCursor>(track);
        if (position != 0) cursor->Seek(position, CTrackCursor::kAllObjects);
        m_cursors.push_back(std::move(cursor));
    };
    // The test against 0 keeps the first track from getting two cursors when the range already
    // starts there.
    if ((filter & kWithFirstTrack) && m_nFirstTrack > 0) add(0);
    for (int number = m_nFirstTrack; number <= m_nLastTrack; ++number) add(number);
    if (position != 0) SelectCurrent();
}

CEventIterator::~CEventIterator() = default;

// A tick that no measure holds, or a missing table, counts as measure 0, so callers still have to
// check what MeasureAt returns.
int CEventIterator::MeasureOf(std::int32_t tick) const {
    const int index = m_pMeasures ? m_pMeasures->FindMeasure(tick) : -1;
    return std::max(index, 0);
}

// Merges the cursors by a linear scan. The comparisons are strict, so on equal times the cursor
// added first wins: times ahead of 480, 240 and 240 select index 1.
void CEventIterator::SelectCurrent() {
    m_nBackIndex = m_nForeIndex = kNoCursor;
    m_bAtStart = m_bAtEnd = false;
    m_nBestBack = 0;
    m_nBestFore = kNoTime;
    for (std::size_t i = 0; i < m_cursors.size(); ++i) {
        const CTrackCursor& cursor = *m_cursors[i];
        const auto index = static_cast<std::uint16_t>(i);
        if (CTrackCursor::Positioned(cursor.m_nBackNode) && cursor.m_nBackTime >= m_nStartTime &&
            cursor.m_nBackTime <= m_nEndTime && cursor.m_nBackTime > m_nBestBack) {
            m_nBackIndex = index;
            m_nBestBack = cursor.m_nBackTime;
            m_bAtStart = cursor.m_nBackTime == m_nStartTime;
        }
        if (CTrackCursor::Positioned(cursor.m_nForeNode) && cursor.m_nForeTime >= m_nStartTime &&
            cursor.m_nForeTime <= m_nEndTime && cursor.m_nForeTime < m_nBestFore) {
            m_nForeIndex = index;
            m_nBestFore = cursor.m_nForeTime;
            // Rewritten with each better candidate, so in the end the flag describes the cursor
            // that won.
            m_bAtEnd = cursor.m_nForeTime == m_nEndTime;
        }
    }
}

CMidiEvent* CEventIterator::ObjectAt(std::uint16_t index, bool ahead) const {
    if (index == kNoCursor) return nullptr;
    const CTrackCursor& cursor = *m_cursors.at(index);
    const MidiNode node = ahead ? cursor.m_nForeNode : cursor.m_nBackNode;
    if (!CTrackCursor::Positioned(node)) return nullptr;
    // At the range's ends only the part of a note that lies inside counts.
    const bool atEdge = ahead ? m_bAtEnd : m_bAtStart;
    const std::uint8_t parts = ahead ? cursor.m_byForeParts : cursor.m_byBackParts;
    // With an end time of 960, a note-on at 960 gives null while a note-off there is delivered.
    // FollowRepeats sets m_bAtEnd too, which holds back starting parts where a jump is due.
    if (atEdge && (parts & (ahead ? CTrackCursor::kEndingPart : CTrackCursor::kStartingPart)) == 0) return nullptr;
    return cursor.m_pTrack->EventAt(node);
}

CMidiEvent* CEventIterator::Current() const { return ObjectAt(m_nForeIndex, true); }

CMidiEvent* CEventIterator::CurrentBack() const { return ObjectAt(m_nBackIndex, false); }

bool CEventIterator::Next() {
    if (!m_bRepeatMode) m_bFinished = false;
    if (m_bFinished) return false;
    // Only the selected cursor moves; the others keep their objects waiting, which keeps the
    // merged stream in time order. Without a selection all of them move, as on the first step from
    // position 0.
    if (m_nForeIndex != kNoCursor) {
        m_cursors.at(m_nForeIndex)->Forward(m_dwFilter);
    } else {
        for (auto& cursor : m_cursors) cursor->Forward(m_dwFilter);
    }
    SelectCurrent();
    // A table without measures holds no repeats: the walk is a plain one.
    // (Following it would find no measure to stand in and end at once.)
    const bool repeats = m_bRepeatMode && m_pMeasures && m_pMeasures->GetCount() > 0;
    // The times are passed by value because a jump calls SeekAll, which selects anew and
    // overwrites both members. The return below then judges the object at the jump's target.
    if (repeats && !FollowRepeats(m_nBestFore, m_nBestBack)) return false;
    return m_nForeIndex != kNoCursor && m_nBestFore <= m_nEndTime;
}

// Mirrors Next but follows no repeats and leaves the current measure as it was. Clearing
// m_bFinished lets Next walk on after playing had ended.
bool CEventIterator::Prev() {
    if (m_nBackIndex != kNoCursor) {
        m_cursors.at(m_nBackIndex)->Backward(m_dwFilter);
    } else {
        for (auto& cursor : m_cursors) cursor->Backward(m_dwFilter);
    }
    m_bFinished = false;
    SelectCurrent();
    m_bAtStart = m_bAtEnd = false;
    return m_nBackIndex != kNoCursor && m_nBestBack >= m_nStartTime;
}

bool CEventIterator::SeekAll(std::int32_t tick) {
    bool any = false;
    // Seek stands before the "or" so that it runs for every cursor; the other way round, the first
    // success would leave the remaining cursors where they were.
    for (auto& cursor : m_cursors) any = cursor->Seek(tick, m_dwFilter) || any;
    SelectCurrent();
    m_nCurrentMeasure = MeasureOf(tick);
    // FollowRepeats hands this entry count to JumpApplies when nothing lies ahead any more.
    if (CMeasureEvent* measure = m_pMeasures ? m_pMeasures->MeasureAt(m_nCurrentMeasure) : nullptr)
        ++measure->m_byEntryCount;
    return any;
}

std::int32_t CEventIterator::GetTrackShift() const {
    return m_nForeIndex == kNoCursor ? 0 : m_cursors.at(m_nForeIndex)->m_nTimeShift;
}

int CEventIterator::GetPass(std::int32_t tick) const {
    const int measure = MeasureOf(tick);
    // A tick beyond a measure that closes a repeat belongs to the enclosing entry. At depth 1,
    // with measure 4 current and closing the repeat, a tick in measure 5 gets the pass of entry 0,
    // one in measure 4 that of entry 1.
    if (measure != m_nPreviousMeasure && measure != m_nCurrentMeasure && m_nDepth > 0 && m_pMeasures) {
        const std::uint8_t flags = m_pMeasures->GetMeasure(m_nCurrentMeasure).m_byFlags;
        if (flags & (CMeasureEvent::kRepeatEnd | CMeasureEvent::kEndingEnd)) return m_stack[m_nDepth - 1].pass;
    }
    return m_stack[m_nDepth].pass;
}

}  // namespace lyr
