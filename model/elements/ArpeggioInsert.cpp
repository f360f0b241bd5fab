// The arpeggio tool's insert: arpeggios over the selected chords of the
// first system that has any, one record per staff, two adjacent staves at most.

#include <cstdlib>
#include <vector>

#include "model/elements/ArpeggioElement.h"
#include "model/elements/ChordElements.h"
#include "model/elements/RowKeeper.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr std::uint8_t kBlockSelected = 0x80;

bool BlockSelected(std::span<const std::uint8_t> block) { return !block.empty() && (block[0] & kBlockSelected); }
bool RecordSelected(const std::uint8_t* record) { return (record[5] & rec::hdr::kRecordSelected) != 0; }

// What the scan of the selection found.
struct Selection {
    int counted = 0;   // selected stems
    int oneNote = 0;   // of them with one note
    int covered = 0;   // of them already under an arpeggio
    int existing = 0;  // arpeggios the chords have
    int existingStyle = -1;
    bool existingSpans = false;
    int existingFirst = -1, existingLast = -1, existingId = 0;
    int anchorX = 0, stemWidth = 0;  // the first stem's left and width
    int first = -1, last = -1;       // running staff indices
    RECT box{};                      // page coordinates
    int systemBase = 0;              // running index of the system's first staff
    int page = -1, system = -1;
};

// The first "stem" of a chord, past an "arpg" before it; -1 when the staff ends first.
int FirstStemOf(CEMFScore* score, int row, int chord, int* arpeggio) {
    CScoreElement walk(score, row, chord);
    if (arpeggio) *arpeggio = -1;
    while (walk.Next() >= 0) {
        const std::uint32_t tag = RecordTag(walk.GetData());
        if (tag == tag::kStem) return walk.Offset();
        if (tag == tag::kArpg && arpeggio && *arpeggio < 0) *arpeggio = walk.Offset();
    }
    return -1;
}

// The selected stems of a chord (every stem when the whole system counts).
template <class Visit>
void ForSelectedStems(CEMFScore* score, int row, int chord, bool all, Visit visit) {
    CVrteElement walk(score, row, chord);
    for (int stem = walk.NextVoiceStem(0); stem >= 0; stem = walk.NextVoiceStem(0x7FFF)) {
        std::uint8_t* record = CScoreElement(score, row, stem).GetData();
        if (record && (all || RecordSelected(record))) visit(stem, record);
    }
}

class ArpeggioPlacer {
public:
    ArpeggioPlacer(CEMFScore* score, int row, bool all) : m_score(score), m_row(row), m_all(all) {}

    // Scans the row's current staff; false when the selection cannot take an arpeggio.
    bool ScanStaff(Selection& s, int running, int g) {
        const CShortRect staff = StaffRect();
        return ForCandidateChords([&](int chord, int firstStem, int arpeggio) {
            if (arpeggio >= 0) NoteExisting(s, arpeggio);
            const RECT firstBox = RecordBoxRect(CScoreElement(m_score, m_row, firstStem).GetData());
            bool ok = true;
            ForSelectedStems(m_score, m_row, chord, m_all, [&](int, const std::uint8_t* stem) {
                const int notes = stem[18] >> 4;
                if (notes == 0) ok = false;
                if (!ok) return;
                ++s.counted;
                if (notes == 1) ++s.oneNote;
                if (stem[27] & rec::stem::kCoveredByArpeggio) ++s.covered;
                const RECT box = OrderedRect(RecordBoxRect(stem));
                if (s.first < 0) {
                    s.anchorX = box.left;
                    s.stemWidth = box.right - box.left;
                    s.first = running;
                    s.box.left = box.left - g / 2 - g + staff.left;
                    s.box.right = s.box.left + g;
                    s.box.top = box.top + staff.top;
                } else if (std::abs(firstBox.left - s.anchorX) > s.stemWidth) {
                    ok = false;  // not one column of chords
                    return;
                }
                s.last = running;
                s.box.bottom = firstBox.bottom + staff.top;
            });
            return ok;
        });
    }

    // Places or updates the arpeggio of each candidate chord of the row's
    // current staff (index `staffIndex` in the system).
    bool PlaceOnStaff(const Selection& s, int staffIndex, int first, int last, int style, int hidden, int* id) {
        const CShortRect staff = StaffRect();
        return ForCandidateChords([&](int chord, int firstStem, int existing) {
            Placed placed;
            placed.staff = staffIndex;
            CArpeggioElement arpeggio(m_score, m_row, existing);
            if (existing < 0) {
                arpeggio.SetOffset(firstStem);
                if (arpeggio.InsertAtCursor(s.box, tag::kArpg, CArpeggioElement::kSize, kTypeArpg) < 0) return false;
                placed.inserted = true;
            } else {
                arpeggio.SetPageRect(s.box, 0);
            }
            placed.offset = arpeggio.Offset();
            if (*id == 0) *id = EmfNextId();
            arpeggio.SetId(*id);
            arpeggio.SetStaffRange(first, last);
            arpeggio.SetStyle(style);
            arpeggio.SetSetting(DocumentSettings().ArpeggioDefaultStyle());
            const auto chordRecord = RecordSpanOf(CScoreElement(m_score, m_row, chord).GetData());
            const int chordAnchor =
                GetField(chordRecord, rec::hdr::kBoxLeft) + GetField(chordRecord, rec::hdr::kAnchor);
            RECT box{};
            arpeggio.GetRect(&box);
            arpeggio.SetRect(box, chordAnchor - (s.box.left - staff.left));
            if (hidden) arpeggio.SetHidden(1);
            ForSelectedStems(m_score, m_row, chord, m_all, [&](int stem, std::uint8_t* record) {
                if (record[27] & rec::stem::kCoveredByArpeggio) return;
                record[27] |= rec::stem::kCoveredByArpeggio;
                placed.marked.push_back(stem);
            });
            EmfSaveCursor(m_score->GetData(), m_row, placed.where);
            m_placed.push_back(placed);
            return true;
        });
    }

    // Takes out what this call inserted and marked.
    void Undo() {
        for (auto it = m_placed.rbegin(); it != m_placed.rend(); ++it) {
            EmfRestoreCursor(m_score->GetData(), m_row, it->where);
            for (const int stem : it->marked) {
                if (std::uint8_t* record = CScoreElement(m_score, m_row, stem).GetData()) {
                    record[27] &= static_cast<std::uint8_t>(~rec::stem::kCoveredByArpeggio);
                }
            }
            if (it->inserted) CScoreElement(m_score, m_row, it->offset).Delete();
        }
        m_placed.clear();
    }

    // Tells score playback about each staff that got a record.
    void Render() const {
        for (const Placed& placed : m_placed) {
            EmfRestoreCursor(m_score->GetData(), m_row, placed.where);
            ScoreMidiCalls().RenderStaffFrom(m_score->GetData(), m_row, -placed.offset);
        }
    }

    int PlacedCount() const { return static_cast<int>(m_placed.size()); }
    int PlacedOffset(int n) const { return m_placed[static_cast<std::size_t>(n)].offset; }
    const SavedCursor& PlacedWhere(int n) const { return m_placed[static_cast<std::size_t>(n)].where; }

private:
    struct Placed {
        int staff = -1;
        int offset = -1;
        bool inserted = false;
        std::vector<int> marked;
        SavedCursor where{};
    };

    // Calls `visit(chord, first stem, arpeggio or -1)` for each candidate
    // chord of the row's staff in stream order (the visit may insert in front
    // of the first stem); false when a chord runs off the staff or a visit fails.
    template <class Visit>
    bool ForCandidateChords(Visit visit) {
        CScoreElement walk(m_score, m_row, 0);
        while (walk.FindNext(tag::kVrte) >= 0) {
            if (!m_all && !RecordSelected(walk.GetData())) continue;
            int arpeggio = -1;
            const int firstStem = FirstStemOf(m_score, m_row, walk.Offset(), &arpeggio);
            if (firstStem < 0 || !visit(walk.Offset(), firstStem, arpeggio)) return false;
        }
        return true;
    }

    CShortRect StaffRect() const {
        const auto block = CursorRow(m_score->GetData(), m_row).LevelBytes(layout::kLevelStaff);
        return block.size() >= layout::staff::kStream ? ReadRect16(block, layout::staff::kRect) : CShortRect{};
    }

    void NoteExisting(Selection& s, int offset) const {
        const CArpeggioElement arpeggio(m_score, m_row, offset);
        ++s.existing;
        s.existingStyle = arpeggio.GetStyle();
        s.existingSpans = arpeggio.SpansStaves();
        if (s.existingSpans) {
            s.existingFirst = arpeggio.FirstStaff();
            s.existingLast = arpeggio.LastStaff();
            s.existingId = arpeggio.GetId();
        }
    }

    CEMFScore* m_score;
    int m_row;
    bool m_all;
    std::vector<Placed> m_placed;
};

}  // namespace

int CArpeggioElement::InsertAtSelection(int style, int hidden) {
    if (!m_pScore || m_nRow < 0 || m_nRow > 3) return -1;
    CEMFScore* score = m_pScore;
    const int row = m_nRow;
    score->SelectContext();
    RowKeeper keep(score, row);
    const CursorRow cursor(score->GetData(), row);
    if (!cursor || !cursor.Reaches(layout::kLevelSystem)) return -1;
    const bool all = BlockSelected(cursor.LevelBytes(layout::kLevelSystem));
    const int g = ArpeggioGlyphWidth(score, row);
    ArpeggioPlacer placer(score, row, all);
    auto takesPart = [&] {
        return all || BlockSelected(CursorRow(score->GetData(), row).LevelBytes(layout::kLevelStaff));
    };

    // 1. The selection: the first system with a selected stem.
    Selection s;
    int running = 0;
    const int pages = score->GetPageCount(row);
    for (int page = 0; page < pages && s.counted == 0 && score->SeekPage(row, page); ++page) {
        const int systems = score->GetSystemCount(row);
        for (int system = 0; system < systems && s.counted == 0 && score->SeekSystem(row, system); ++system) {
            s.systemBase = running;
            const int staves = score->GetStaffCount(row);
            for (int staff = 0; staff < staves; ++staff, ++running) {
                if (!score->SeekStaff(row, staff) || !takesPart()) continue;
                if (!placer.ScanStaff(s, running, g)) return -1;
            }
            s.page = page;
            s.system = system;
        }
    }

    // 2. What cannot take an arpeggio, and what has one already.
    if (s.counted == 0 || s.last - s.first > 1 || (s.counted == 1 && s.oneNote == 1)) return -1;
    const bool oneStaff = s.first == s.last;
    if (s.covered == s.counted && oneStaff && s.existing > 0 && !s.existingSpans && s.existingStyle == style) return -1;
    if (s.covered == 0 && s.existing > 0) return -1;

    // 3. The staff range within the system, and whether the old id stays.
    int first = s.first - s.systemBase;
    int last = s.last - s.systemBase;
    int id = 0;
    if (s.existingSpans) {
        const bool firstEqual = first == s.existingFirst;
        const bool lastEqual = last == s.existingLast;
        if (firstEqual != lastEqual && first == last) {
            first = s.existingFirst;
            last = s.existingLast;
            id = s.existingId;
        } else if (!firstEqual && !lastEqual) {
            return -1;
        }
    }

    // 4. The records.
    if (!score->SeekPage(row, s.page) || !score->SeekSystem(row, s.system)) return -1;
    const int staves = score->GetStaffCount(row);
    for (int staff = 0; staff < staves; ++staff) {
        if (!score->SeekStaff(row, staff) || !takesPart()) continue;
        if (!placer.PlaceOnStaff(s, staff, first, last, style, hidden, &id)) {
            placer.Undo();
            return -1;
        }
    }
    if (placer.PlacedCount() == 0) return -1;

    // 5. Playback, then the handle on the first record, fitted.
    placer.Render();
    EmfRestoreCursor(score->GetData(), row, placer.PlacedWhere(0));
    keep.SaveHere();
    const int firstOffset = placer.PlacedOffset(0);
    const int secondOffset = placer.PlacedCount() > 1 ? placer.PlacedOffset(1) : 0;
    m_nOffset = firstOffset;
    Update(style);
    return static_cast<int>(static_cast<std::uint32_t>(firstOffset) | static_cast<std::uint32_t>(secondOffset) << 16);
}

}  // namespace lyr
