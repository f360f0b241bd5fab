// The event iterator's repeat mode: the measures it enters and leaves, the
// stack of repeats being played, endings, and jumps.

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MeasureTable.h"

namespace lyr {

void CEventIterator::Push(std::int32_t measure) {
    if (m_nDepth == kStackSize - 1) return;  // too deep: this repeat plays once
    std::uint8_t nested = 0;
    if (Top().pass < Top().Times()) {
        ++m_nDepth;
        nested = 0x80;
    }
    const CMeasureEvent* record = m_pMeasures ? m_pMeasures->MeasureAt(measure) : nullptr;
    const std::uint8_t times = m_pMeasures && m_pMeasures->GetCount() == 0 ? 1 : (record ? record->m_byRepeatCount : 0);
    Top() = RepeatEntry{1, static_cast<std::uint8_t>((times & 0x7F) | nested), measure};
}

bool CEventIterator::UpperEntriesDone() const {
    for (int i = 1; i <= m_nDepth; ++i) {
        if (m_stack[i].pass < m_stack[i].Times()) return false;
    }
    return true;
}

int CEventIterator::JumpTarget(int e) const {
    const std::uint16_t jump = m_pMeasures->GetMeasure(e).m_wJump;
    switch (jump) {
        case CMeasureEvent::kJumpSegno: return m_pMeasures->FindFlagged(CMeasureEvent::kSegno);
        case CMeasureEvent::kJumpFine: return m_pMeasures->FindFlagged(CMeasureEvent::kFine);
        case CMeasureEvent::kJumpCoda: return m_pMeasures->FindFlagged(CMeasureEvent::kCoda);
        case CMeasureEvent::kJumpDaCapo: return m_nStartTime == 0 ? 0 : MeasureOf(m_nStartTime);
        default: return jump;
    }
}

bool CEventIterator::FollowRepeats(std::int32_t fore, std::int32_t back) {
    CMeasureTable& table = *m_pMeasures;
    const int m = m_nCurrentMeasure;
    CMeasureEvent* current = table.MeasureAt(m);
    if (!current || (current->m_byFlags & m_wStopMask)) {
        m_bFinished = true;
        return false;
    }
    if (m != m_nPreviousMeasure) {
        ++current->m_byPassCount;
        m_nPreviousMeasure = m;
    }
    const bool ahead = m_nForeIndex != kNoCursor;

    for (int j = m; const CMeasureEvent* left = table.MeasureAt(j);) {
        const std::int32_t end = left->End();
        if (end > fore) {
            m_nCurrentMeasure = left->m_nStart < back ? m : j;
            return true;
        }

        // Measure j is being left: choose the next measure e.
        RepeatEntry& top = Top();
        int e = j + 1;
        if (ahead) {
            const bool repeatEnd = (left->m_byFlags & CMeasureEvent::kRepeatEnd) != 0;
            const bool endingEnd = (left->m_byFlags & CMeasureEvent::kEndingEnd) != 0 && top.pass >= 2;
            if (repeatEnd || endingEnd) {
                if (top.pass < top.Times()) {
                    e = top.measure;
                    if (end < fore) ++top.pass;
                } else if (end < fore && m_nDepth > 0 && (top.times & 0x80)) {
                    --m_nDepth;
                }
            }
        } else {
            const bool fromStart = m_nDepth == 0 && table.GetMeasureStart(m_stack[0].measure) == m_nStartTime;
            if (fromStart || top.pass >= top.Times()) {
                const CMeasureEvent* following = table.MeasureAt(j + 1);
                if (!following || !following->JumpApplies(left->m_byEntryCount)) {
                    m_bFinished = true;
                    return false;
                }
            } else {
                ++top.pass;
                e = top.measure;
            }
        }

        // Jumps and ending skips; a jump that is not taken yet may lead to
        // another, so the chain is bounded by the number of measures.
        for (int guard = table.GetCount(); guard-- > 0;) {
            CMeasureEvent* next = table.MeasureAt(e);
            if (!next) break;
            if ((next->m_wJump & CMeasureEvent::kJumpTaken) == 0 && UpperEntriesDone() &&
                (next->m_wJumpPass == 0 || next->m_wJumpPass <= next->m_byPassCount)) {
                const int target = JumpTarget(e);
                if (target == e) break;
                if (end < fore) {
                    m_wStopMask = next->m_wStopMask;
                    Top().measure = m_nStartTime == 0 ? 0 : MeasureOf(m_nStartTime);
                    next->m_wJump |= CMeasureEvent::kJumpTaken;
                }
                e = target;
                continue;
            }
            const std::uint8_t pass = Top().pass;
            if ((next->m_byFlags & CMeasureEvent::kEndingStart) && pass != 0 && pass <= 32 &&
                (next->m_dwEndingPasses >> (pass - 1) & 1u) == 0) {
                int k = e;
                while (const CMeasureEvent* skipped = table.MeasureAt(k)) {
                    if (skipped->m_byFlags & (CMeasureEvent::kRepeatEnd | CMeasureEvent::kEndingEnd)) break;
                    if (k > e && (skipped->m_byFlags & (CMeasureEvent::kRepeatStart | CMeasureEvent::kEndingStart)))
                        break;
                    ++k;
                }
                e = k + 1;
                continue;
            }
            break;
        }

        const CMeasureEvent* entered = table.MeasureAt(e);
        if (end < fore && entered && (entered->m_byFlags & CMeasureEvent::kRepeatStart) && e != Top().measure)
            Push(e);

        if (e == j + 1) {
            // Playing after a jump ends where a measure flagged in its stop
            // mask begins: nothing of that measure sounds, not even what
            // stands on its opening barline.
            if (entered && (entered->m_byFlags & m_wStopMask)) {
                m_bFinished = true;
                return false;
            }
            if (end == fore) {
                m_nCurrentMeasure = j;
                return true;
            }
            j = e;
            continue;
        }
        // A jump.
        if (end >= fore) {
            // Due exactly at the object ahead: only an ending part there is
            // played, and the jump is taken with the next step.
            m_bAtEnd = true;
            m_nCurrentMeasure = j;
            return true;
        }
        m_nJumpOffset = table.GetMeasureStart(e) - end;
        m_nJumpTarget = table.GetMeasureStart(e);
        SeekAll(entered ? m_nJumpTarget : m_nStartTime);
        // A jump out of the table ends playing with the next step.
        m_nCurrentMeasure = e;
        return true;
    }
    m_bFinished = true;
    return false;
}

}  // namespace lyr
