// The match, curve and write stages of the localizer: the page cleaned of
// everything recognised for the accidental search, the unmarked page for the
// curve recognisers, and every list written into the score in a fixed order.

#include <algorithm>

#include "model/elements/StaffScans.h"
#include "model/score/OpenScores.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/StaffSteps.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageStaffSeek.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/localizer/RecPageContext.h"
#include "recognition/notes/StemStore.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/records/RecordTags.h"

namespace lyr {
namespace {

// Heads that lie whole in a word the text reader read, a head off the staff
// with fewer ledger lines found than its step needs: a letter of the word
// (the stem search takes a "g" of a title for a stem with an open head eight
// ledger lines above the staff, or the "l" of a lyric for a stem whose end
// stands a few pixels out of the word's box on a noisy scan).
bool IsLetterOfReadWord(const CLocStem& stem, const CTextZoneList& words) {
    int needed = 0;
    for (int n = 0; n < stem.m_nNotes; ++n) {
        const CLocNote& note = stem.m_notes[static_cast<std::size_t>(n)];
        if (!words.ContainsBox(note.m_rcHead)) return false;
        needed = std::max(needed, LedgerLinesForStep(note.m_nStep));
    }
    return stem.m_nLedgerLines < needed;
}

}  // namespace

void CLocalizer::EraseAllChords(CSymbolEraser& eraser, int mode) {
    for (int s = 0; s < CountStaves(); ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        for (int i = 0; i < stems.Count(); ++i) {
            try {
                stems.GetAt(i).EraseChord(eraser, mode, stems.Params());
            } catch (const CLocExc&) {
            }
        }
    }
}

int CLocalizer::FindAllAccidentals() {
    int found = 0;
    for (int s = 0; s < CountStaves(); ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        for (int i = 0; i < stems.Count(); ++i) {
            try {
                CLocStem& stem = stems.GetAt(i);
                stem.SortNotes();
                found += stem.FindAccidentals(stems.Params(), 1);
            } catch (const CLocExc&) {
            }
        }
    }
    return found;
}

void CLocalizer::RemoveSharedSigns() {
    for (int s = 0; s < CountStaves(); ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        const int h = stems.Params().m_nStaffHeight;
        for (int i = 0; i < stems.Count(); ++i) {
            try {
                CLocStem& q = stems.GetAt(i);
                for (int j = i + 1; j < stems.Count(); ++j) {
                    const CLocStem& r = stems.GetAt(j);
                    if (r.m_rcChord.right < q.m_rcChord.left - h) break;
                    RECT meet{};
                    if (IntersectRect(meet, q.m_rcChord, r.m_rcChord)) q.RemoveSignsSharedWith(r, stems.Params());
                }
            } catch (const CLocExc&) {
            }
        }
    }
}

int CLocalizer::MatchStage(RecPageContext& page, const PageStaveTable& staves, AnalysisPage& runs) {
    if (page.m_dib.empty()) return 0;
    m_eraser.Init(page.m_dib, staves, 3);
    m_swapImage = m_eraser.CopyPageImage();
    m_eraser.SetNoClip(true);
    EraseAllChords(m_eraser, 0);
    m_keyChangeZones.MarkAreas(m_eraser);
    m_symbolZones.MarkAreas(m_eraser);
    m_textZones.MarkAreas(m_eraser);
    m_beamGroups.MarkAreas(m_eraser);
    m_clefs.MarkAreas(m_eraser);
    m_keySignatures.MarkAreas(m_eraser);
    m_timeSignatures.MarkAreas(m_eraser);
    m_barlines.MarkAreas(m_eraser);
    m_rests.MarkAreas(m_eraser);
    m_dynamicMarks.MarkAreas(m_eraser);
    m_eraser.RestoreBands();
    m_eraser.Rebuild(runs);
    const int found = FindAllAccidentals();
    if (found <= 0) return found;
    RemoveSharedSigns();
    EraseAllChords(m_eraser, 1);
    m_eraser.RestoreBands();
    return m_eraser.Rebuild(runs) ? 1 : 0;
}

void CLocalizer::SwapPageImage(RecPageContext& page) {
    if (m_swapImage.size() != page.m_dib.size()) return;
    std::swap_ranges(page.m_dib.begin(), page.m_dib.end(), m_swapImage.begin());
}

void CLocalizer::WithUnmarkedPage(RecPageContext& page, AnalysisPage& runs, const std::function<void()>& work) {
    if (m_swapImage.empty() || m_swapImage.size() != page.m_dib.size()) return;
    // Whatever leaves the work, the marked bitmap goes back to the page and
    // the unmarked copy stays the localizer's for the reset to free.
    struct SwapBack {
        CLocalizer& localizer;
        RecPageContext& page;
        ~SwapBack() { localizer.SwapPageImage(page); }
    };
    SwapPageImage(page);
    const SwapBack back{*this, page};
    m_eraser.Rebuild(runs);
    work();
}

void CLocalizer::CurveStage(RecPageContext& page, AnalysisPage& runs, PageStaveTable* staves,
                            TransferBuffers* buffers) {
    WithUnmarkedPage(page, runs, [&] {
        if (staves) m_curves.RunStage(&page, runs, staves, buffers);
    });
}

void CLocalizer::WriteRemainingChords(ScoreData data, int row) {
    for (int s = 0; s < CountStaves(); ++s) {
        if (!SeekPageStaff(data, row, s)) continue;
        CLocStemArray& stems = GetStaffStems(s);
        for (int i = 0; i < stems.Count(); ++i) {
            try {
                CLocStem& stem = stems.GetAt(i);
                // At 200 dpi the stem search can take a straight side of a
                // time signature's digit or of a clef for a stem and a loop
                // beside it for a head; the sign read there is what stands
                // in those columns.
                if (stem.m_bWritten || CentredInTimeSig(stem.m_rcChord) || CentredInClef(stem.m_rcChord)) continue;
                if (IsLetterOfReadWord(stem, m_textZones)) continue;
                stem.WriteChord(data, row, stems.Params(), 0, -1, 0, 0, nullptr);
            } catch (const CLocExc&) {
            }
        }
    }
}

void CLocalizer::RelayoutChords(ScoreData data, int row) {
    CEMFScore* score = GetScoreOfCurrent(data);
    if (!score) return;
    const ScoreData scoreData = ResolveScoreData(data);
    EmfReleaseSystem(scoreData, row);
    for (int system = 0; EmfSeekSystem(scoreData, row, system == 0 ? 0 : kSeekNext) > 0; ++system) {
        for (int staff = 0; EmfSeekStaff(scoreData, row, staff == 0 ? 0 : kSeekNext) > 0; ++staff) {
            CStaffScan scan;
            scan.Init(score, row);
            for (int at = scan.Next(0, tag::kVrte); at >= 0; at = scan.Next(at, tag::kVrte))
                NotationLayoutCalls().LayoutChord(scoreData, at, kLayoutRecognised);
        }
    }
    EmfReleaseSystem(scoreData, row);
}

int CLocalizer::WriteStage(ScoreData data, int row, const AnalysisPage& runs) {
    // The arpeggios go between the rests and the pedal signs; the curves go
    // last, so that ties find their notes written. A stem the beam groups
    // wrote is not written again with the remaining chords.
    m_beamGroups.WriteAll(data, row);
    m_clefs.WriteAll(data, row);
    m_keySignatures.WriteAll(data, row);
    m_timeSignatures.WriteAll(data, row);
    WriteRemainingChords(data, row);
    RelayoutChords(data, row);
    m_rests.WriteAll(data, row);
    m_arpeggios.WriteAll(data, row);
    m_dynamicMarks.WritePedals(data, row);
    m_dynamicMarks.WriteDynamics(data, row);
    return m_curves.WriteResults(runs, data, row);
}

void LocMatchStage(CLocalizer& localizer, AnalysisPage& runs, RecPageContext& page, PageStaveTable& staves) {
    localizer.MatchStage(page, staves, runs);
}
void LocCurveStage(CLocalizer& localizer, AnalysisPage& runs, RecPageContext& page, PageStaveTable& staves,
                   TransferBuffers& buffers) {
    localizer.CurveStage(page, runs, &staves, &buffers);
}
void LocWriteStage(CLocalizer& localizer, const AnalysisPage& runs, ScoreData data, int row) {
    localizer.WriteStage(data, row, runs);
}

}  // namespace lyr
