// The sign stage: rests, stemless chords and wavy lines found by the
// dispatcher over the staff zones, then the passes that settle them against
// the chords: dots under rests, key signatures over accidentals, chord marks
// that are other symbols, and marks a chord of the staff below holds.

#include <algorithm>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/CandidateDispatcher.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/notes/ChordMarks.h"
#include "recognition/notes/NoteMatcher.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
namespace {

// The sign stage's dispatcher: everything but the dynamics.
constexpr std::uint32_t kSignStageOptions = ~(0x20u | kDispatchDynamics);
constexpr int kEighthRest = 5;
constexpr int kSixteenthRest = 6;
constexpr int kWordBuffer = 20;

// The cast holds because AddRest appends a RestEntry; only the low four bits of the class are
// compared.
int RestKind(const CandidateEntry& entry) { return static_cast<const RestEntry&>(entry).m_nClass & 0x0F; }

// Only the yes or no of the lookup is used; the word's box and text are dropped.
bool WordIn(const RECT& rect) {
    RECT box{};
    char text[kWordBuffer] = {};
    return RecognitionCalls().TextWordInRect(rect, box, text, kWordBuffer);
}

// The pairs of mark bit and mark box that two chords may both claim, in the
// order they are settled.
constexpr std::pair<std::uint32_t, int> kSharedMarks[] = {
    {kMarkAccentAbove, 4},     {kMarkAccentBelow, 5},      {kMarkUpBow, 0},         {kMarkDownBow, 1},
    {kMarkFermataAbove, 2},    {kMarkFermataBelow, 3},     {kMarkSoftAccentAbove, 6}, {kMarkSoftAccentBelow, 7},
    {kMarkTenutoAbove, 8},     {kMarkTenutoBelow, 9},      {kMarkStaccatoAbove, 10}, {kMarkStaccatoBelow, 11},
};

}  // namespace

// Takes the rectangle spanned by a group's start and end points, with minimum and maximum because
// the beam may slope either way. The first group that touches wins and its span replaces the box;
// a group whose start or end cannot be read is passed over. On false the box is as it was given.
bool CLocalizer::SnapToBeamGroup(RECT& box) {
    for (int i = 0; i < m_beamGroups.GetGroupCount(); ++i) {
        POINT a{}, b{};
        if (m_beamGroups.GetGroupStart(i, a) < 0 || m_beamGroups.GetGroupEnd(i, b) < 0) continue;
        const RECT span{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        if (!BoxesTouch(span, box)) continue;
        box = span;
        return true;
    }
    return false;
}

bool CLocalizer::SnapToTimeSig(RECT& box) const { return m_timeSignatures.SnapToEntry(box); }

namespace {

// Across, the middle of the box must lie in the sign; down, any overlap is enough, edges included.
// A box from 10 to 21 has its middle at 15 and so counts for a sign from 15 to 30, though most of
// its left half is outside.
bool CentredInEntry(const CCandidateList& list, const RECT& box) {
    const long middle = (box.left + box.right) / 2;
    for (int i = 0; i < list.GetCount(); ++i) {
        const RECT& sign = list.GetEntry(i).m_rcBox;
        if (middle >= sign.left && middle <= sign.right && box.top <= sign.bottom && box.bottom >= sign.top)
            return true;
    }
    return false;
}

}  // namespace

bool CLocalizer::CentredInTimeSig(const RECT& box) const { return CentredInEntry(m_timeSignatures, box); }

bool CLocalizer::CentredInClef(const RECT& box) const { return CentredInEntry(m_clefs, box); }

bool CLocalizer::SnapToClef(RECT& box) const { return m_clefs.SnapToEntry(box); }

bool CLocalizer::SnapToEighthRest(RECT& box) {
    for (int i = 0; i < m_rests.GetCount(); ++i) {
        const CandidateEntry& rest = m_rests.GetEntry(i);
        if (RestKind(rest) != kEighthRest || !BoxesTouch(rest.m_rcBox, box)) continue;
        box = rest.m_rcBox;
        return true;
    }
    return false;
}

// The matcher is shared with the dispatcher and commits its chords only after the run, so the
// passes that follow see the finished stems. Without staves the dispatcher is skipped, but the
// commit and the passes still run.
void CLocalizer::SignStage(RecPageContext& page, const PageStaveTable& staves, AnalysisPage& runs) {
    CNoteMatcher matcher(*this);
    if (staves.m_nStaves > 0) {
        CCandidateDispatcher dispatcher(*this, runs, page, staves, &matcher);
        dispatcher.SetOptions(kSignStageOptions);
        dispatcher.Run();
    }
    matcher.CommitChords(page, runs);
    // Sorting comes before the passes because those over rests and key signatures keep a stem
    // position that only moves forward; in an unsorted list they would step past stems a later
    // entry needs.
    m_rests.Sort();
    m_keySignatures.Sort();
    m_clefs.Sort();
    TrimDotsUnderRests();
    DropKeySigsAtHeads();
    CheckChordMarks();
    PassMarksToNextStaff();
}

// Rests and stems both run right to left within a staff, so one stem
// position per staff carries over from rest to rest.
void CLocalizer::TrimDotsUnderRests() {
    const int staves = CountStaves();
    int staff = 0, k = 0;
    for (int r = 0; r < m_rests.GetCount(); ++r) {
        const CandidateEntry& rest = m_rests.GetEntry(r);
        const int kind = RestKind(rest);
        if (kind != kEighthRest && kind != kSixteenthRest) continue;
        // The stem position belongs to the current staff, so an entry of an earlier one cannot use
        // it.
        if (rest.m_nStave < staff) continue;
        if (rest.m_nStave > staff) {
            staff = rest.m_nStave;
            k = 0;
        }
        if (staff >= staves) break;
        CLocStemArray& stems = GetStaffStems(staff);
        const int h2 = stems.Params().m_nStaffHeight / 2;
        for (; k < stems.Count(); ++k) {
            CLocStem& stem = stems.GetAt(k);
            if (stem.m_rcHeads.right < rest.m_rcBox.left - h2) break;
            if (stem.m_rcHeads.right < rest.m_rcBox.left) stem.TrimDots(rest.m_rcBox);
        }
    }
}

// Removes a key signature when a chord across its right edge holds the accidentals it was read
// from. The stem position is carried along from key to key within a staff, and starts over on a
// new one.
void CLocalizer::DropKeySigsAtHeads() {
    const int staves = CountStaves();
    int staff = 0, k = 0;
    for (int e = 0; e < m_keySignatures.GetCount();) {
        const CandidateEntry& key = m_keySignatures.GetEntry(e);
        if (key.m_nStave < staff || key.m_nStave >= staves) {
            ++e;
            continue;
        }
        if (key.m_nStave > staff) {
            staff = key.m_nStave;
            k = 0;
        }
        CLocStemArray& stems = GetStaffStems(staff);
        const RECT box = key.m_rcBox;
        bool removed = false;
        for (; k < stems.Count(); ++k) {
            CLocStem& stem = stems.GetAt(k);
            // With the signature's right edge at 120, a chord from 110 to 130 is tested, one from
            // 120 to 140 is passed, and one ending at 119 ends the walk, as the stems after it lie
            // further left.
            if (stem.m_rcChord.right < box.right) break;
            if (stem.m_rcChord.left >= box.right) continue;
            int nearHead = 0;
            // Both answers are needed: signs dropped from the stem without a near head leave the
            // key signature in the list.
            if (stem.DropSignsIn(box, nearHead) && nearHead) {
                m_keySignatures.RemoveEntryAt(e);
                removed = true;
                break;
            }
        }
        // After a removal the next entry has moved into index e, so the index advances only when
        // the key stays.
        if (!removed) ++e;
    }
}

// Clears marks that turn out to be part of another symbol or a word, then settles the marks two
// chords may both claim. Down bow, fermata above, up bow and soft accent above are tested before
// the sharing, so a bit cleared there is already gone when its pair is settled.
void CLocalizer::CheckChordMarks() {
    const bool text = RecognitionOption(kOptionText);
    const auto wordIn = [text](const RECT& rect) { return text && WordIn(rect); };
    for (int s = 0; s < CountStaves(); ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        for (int i = 0; i < stems.Count(); ++i) {
            // A CLocExc ends the checks of this stem only; bits cleared before it stay cleared,
            // and the loop goes on with the next stem.
            try {
                CLocStem& stem = stems.GetAt(i);
                if (stem.m_dwMarks == 0) continue;
                // Each snap gets its own copy: a snap replaces the box it is given.
                const auto box = [&stem](int k) { return stem.m_rcMarks[static_cast<std::size_t>(k)]; };
                const auto clear = [&stem](std::uint32_t bit) { stem.m_dwMarks &= ~bit; };
                RECT a{}, b{};
                if (stem.m_dwMarks & kMarkDownBow) {
                    a = b = box(1);
                    // The word lookup comes last, so it is made only when neither snap has hit and
                    // the text option is on.
                    if (SnapToSymbolZone(a) || SnapToBeamGroup(b) || wordIn(box(1))) clear(kMarkDownBow);
                }
                if (stem.m_dwMarks & kMarkFermataAbove) {
                    a = box(2);
                    if (SnapToSymbolZone(a)) clear(kMarkFermataAbove);
                }
                if (stem.m_dwMarks & kMarkUpBow) {
                    a = box(0);
                    if (SnapToEighthRest(a) || wordIn(box(0))) clear(kMarkUpBow);
                }
                if ((stem.m_dwMarks & kMarkSoftAccentAbove) && wordIn(box(6))) clear(kMarkSoftAccentAbove);
                for (const auto& [bit, k] : kSharedMarks) ResolveSharedMark(stems, i, bit, k);
                // Tested after the sharing, so only a soft accent below that this chord has kept
                // is compared with eighth rests, signs and words.
                if (stem.m_dwMarks & kMarkSoftAccentBelow) {
                    a = b = box(7);
                    if (SnapToEighthRest(a) || SnapToSign(b) || wordIn(box(7))) clear(kMarkSoftAccentBelow);
                }
            } catch (const CLocExc&) {
            }
        }
    }
}

// Looks at marks below a chord that may belong to a chord of the next staff, where the same shape
// is read as a mark above. An accent below is compared with accents above, and a soft accent below
// with up bows. Only this stem's bit is cleared; no mark is set on the other chord here. The last
// staff has no next one, so its marks stay.
void CLocalizer::PassMarksToNextStaff() {
    for (int s = 0; s + 1 < CountStaves(); ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        for (int i = 0; i < stems.Count(); ++i) {
            try {
                CLocStem& stem = stems.GetAt(i);
                if ((stem.m_dwMarks & kMarkAccentBelow) &&
                    IsMarkHeldCloser(stem.m_rcMarks[5], kMarkAccentAbove, 4, s + 1, stem))
                    stem.m_dwMarks &= ~kMarkAccentBelow;
                if ((stem.m_dwMarks & kMarkSoftAccentBelow) &&
                    IsMarkHeldCloser(stem.m_rcMarks[7], kMarkUpBow, 0, s + 1, stem))
                    stem.m_dwMarks &= ~kMarkSoftAccentBelow;
            } catch (const CLocExc&) {
            }
        }
    }
}

void LocSignStage(CLocalizer& localizer, AnalysisPage& runs, RecPageContext& page, PageStaveTable& staves) {
    localizer.SignStage(page, staves, runs);
}

}  // namespace lyr
