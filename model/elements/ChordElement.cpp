/*
 * Walks from a chord record to its stems and arpeggio, and on that base measures, moves, hides and
 * deletes the chord and looks after its lyric. FirstStem and NextStem share one offset and one
 * counter; the bounds, shift, mark and hide methods use them too, so calling one of these ends a
 * walk already under way. The lyric text lies in the staff's text pool and the record holds only
 * an index to it. The functions at the end serve callers that hold score data instead of a handle.
 */
#include <algorithm>
#include <cstring>

#include "model/elements/ArpeggioElement.h"
#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/score/EMFScore.h"
#include "model/score/StaffTextPool.h"
#include "store/records/RecordLayouts.h"
#include "model/score/OpenScores.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/records/RecordTags.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

std::span<std::uint8_t> Bytes(std::uint8_t* record, int size) {
    return record ? std::span<std::uint8_t>(record, static_cast<std::size_t>(size)) : std::span<std::uint8_t>{};
}

bool IsChordTag(std::uint32_t tag) { return tag == tag::kVrte || tag == tag::kGrcn; }

}  // namespace

std::uint32_t CVrteElement::GetTag() const { return tag::kVrte; }

std::uint8_t* CVrteElement::GetChordRecord() const {
    std::uint8_t* record = GetData();
    if (!record || !IsChordTag(RecordTag(record))) return nullptr;
    return GetIf(RecordTag(record), kSize);
}

bool CVrteElement::IsGrace() const {
    const std::uint8_t* chord = GetChordRecord();
    return chord && RecordTag(chord) == tag::kGrcn;
}

int CVrteElement::CopyRecordFrom(const CScoreElement&, const std::uint8_t*, std::size_t) { return kSize; }

// 0 means no lyric; reading and styling go on to the pool only for an index above 0.
int CVrteElement::LyricIndex() const {
    std::uint8_t* chord = GetChordRecord();
    return chord ? GetField(Bytes(chord, kSize), rec::vrte::kLyricOffset) : 0;
}

// A null buffer only asks for the size, which the buffer must then hold: 24 + 2 + 1 = 27 bytes for
// the lyric "la", 25 without a lyric. The copied record still carries the index into this staff's
// pool.
int CVrteElement::StoreRecord(std::uint8_t* buffer) const {
    const std::uint8_t* record = GetData();
    const char* lyric = GetLyric();
    const std::size_t length = lyric ? std::strlen(lyric) : 0;
    if (buffer && record) {
        std::memcpy(buffer, record, kSize);
        if (lyric) std::memcpy(buffer + kSize, lyric, length);
        buffer[kSize + length] = 0;
    }
    return kSize + static_cast<int>(length) + 1;
}

int CVrteElement::GetStoredSize(const std::uint8_t* image, std::size_t remaining) const {
    if (!image) return kSize;
    // At least the NUL must follow the 24 bytes, so 24 remaining bytes are too few. For "la" the
    // NUL lies at 26, which gives 27, the size StoreRecord answers.
    if (remaining <= static_cast<std::size_t>(kSize)) return -1;
    const void* end = std::memchr(image + kSize, 0, remaining - kSize);
    if (!end) return -1;
    return static_cast<int>(static_cast<const std::uint8_t*>(end) - image) + 1;
}

// FindNext starts at the handle's own offset, so that is lent to the search and put back
// afterwards. GetIf has to run in between, while the handle stands on the stem.
std::uint8_t* CVrteElement::StemAfter(int from) {
    const int here = m_nOffset;
    m_nOffset = from;
    m_nStemOffset = FindNext(tag::kStem);
    std::uint8_t* stem = m_nStemOffset >= 0 ? GetIf(tag::kStem, CStemElement::kSize) : nullptr;
    m_nOffset = here;
    --m_nStemsLeft;
    return stem;
}

std::uint8_t* CVrteElement::FirstStem() {
    const std::uint8_t* chord = GetChordRecord();
    m_nStemsLeft = chord ? GetField(Bytes(const_cast<std::uint8_t*>(chord), kSize), rec::vrte::kStemCount) & 0x0F : 0;
    if (m_nStemsLeft == 0 || m_pRecord) {
        m_nStemOffset = -1;
        return nullptr;
    }
    return StemAfter(m_nOffset);
}

// An offset of -1 means start afresh, so after the null at the end a further call begins again at
// the first stem. With two stems the counter runs 2, 1, 0 and the third call answers null.
std::uint8_t* CVrteElement::NextStem() {
    if (m_nStemOffset == -1) return FirstStem();
    if (m_nStemsLeft <= 0) {
        m_nStemOffset = -1;
        return nullptr;
    }
    return StemAfter(m_nStemOffset);
}

// Keeps its own offset and counter, so this walk and the one of FirstStem and NextStem do not
// disturb each other.
int CVrteElement::NextVoiceStem(int mode) {
    const std::uint8_t* chord = GetChordRecord();
    if (!chord || m_pRecord) return -1;
    if (mode == 0 || m_nVoiceStemOffset == -1) {
        m_nVoiceStemsLeft = chord[16] & 0x0F;
        m_nVoiceStemOffset = m_nOffset;
    }
    if (m_nVoiceStemsLeft <= 0) {
        m_nVoiceStemOffset = -1;
        return -1;
    }
    const int here = m_nOffset;
    if (mode == 0x7FFF) m_nOffset = m_nVoiceStemOffset;
    m_nVoiceStemOffset = FindNext(tag::kStem);
    m_nOffset = here;
    --m_nVoiceStemsLeft;
    return m_nVoiceStemOffset;
}

bool CVrteElement::FindArpeggio(CScoreElement* arpeggio) {
    const std::uint8_t* chord = GetChordRecord();
    if (!chord || RecordTag(chord) != tag::kVrte || m_pRecord) return false;
    m_nSavedOffset = m_nOffset;
    // The arpeggio stands between the chord and its first stem: the walk
    // ends at that stem, not at the staff's end.
    OpenedRecordWalk walk(m_pScore, m_nRow, m_nOffset);
    int found = -1;
    int stem = -1;
    while (stem < 0 && walk.Step() >= 0) {
        const std::uint32_t here = RecordTag(walk.Record());
        if (here == tag::kStem) stem = walk.Offset();
        if (here == tag::kArpg && found < 0) found = walk.Offset();
    }
    // An arpeggio counts only when a stem comes after it; if the staff ends before a stem, the
    // answer is false.
    if (found < 0 || stem < 0 || found > stem) return false;
    if (arpeggio) arpeggio->Attach(m_pScore, m_nRow, found);
    return true;
}

bool CVrteElement::FindLinkedArpeggioChord(CScoreElement* handle) {
    CArpeggioElement arpeggio;
    if (!handle || !FindArpeggio(&arpeggio) || !arpeggio.SpansStaves()) return false;
    CArpeggioElement partner;
    // Each step needs the one before it, and `handle` is touched only by the last.
    return arpeggio.FindPartner(&partner, 0) && partner.AttachToChord(handle);
}

int CVrteElement::ChordLeftEdge() {
    CScoreElement arpeggio;
    RECT box{};
    if (FindArpeggio(&arpeggio)) {
        arpeggio.GetRect(&box);
        return box.left;
    }
    GetRect(&box);
    return box.left;
}

int CVrteElement::DeleteChord() {
    if (!GetChordRecord() || m_pRecord) return Delete();
    const Stream stream = OpenStream();
    // Length of the whole group from the chord on; when none can be found, only the record itself
    // goes.
    const int length = stream ? EmfChordGroupLength(stream.bytes, m_nOffset) : 0;
    return length > 0 ? RemoveRecordBytes(length) : Delete();
}

int CVrteElement::GetBounds(RECT* out) {
    if (!out) return 0;
    bool any = false;
    RECT bounds{};
    m_nStemOffset = -1;
    for (const std::uint8_t* stem = FirstStem(); stem; stem = NextStem()) {
        const RECT box = RecordBoxRect(stem);
        // The first box is copied, because uniting it with the zeroed start value could draw the
        // bounds to the origin.
        if (!any) bounds = box; else UniteRect(bounds, box);
        any = true;
    }
    if (!any) GetRect(&bounds);
    *out = bounds;
    return 1;
}

// Only the chord and stem boxes are moved, and only sideways: with dx 5 a box from 100 to 120
// becomes 105 to 125. Notes and attached records are not visited.
void CVrteElement::ShiftChord(int dx) {
    RECT box{};
    const int anchor = GetRect(&box);
    if (!GetChordRecord()) return;
    SetRect(RECT{box.left + dx, box.top, box.right + dx, box.bottom}, anchor);
    m_nStemOffset = -1;
    for (std::uint8_t* stem = FirstStem(); stem; stem = NextStem()) {
        const RECT s = RecordBoxRect(stem);
        SetRecordBoxValues(Bytes(stem, CStemElement::kSize), s.left + dx, s.top, s.right + dx, s.bottom);
    }
}

void CVrteElement::MarkStems() {
    m_nStemOffset = -1;
    for (std::uint8_t* stem = FirstStem(); stem; stem = NextStem()) stem[5] |= 0x01;
}

int CVrteElement::SetStemsHidden(int mode) {
    int first = -1;
    m_nStemOffset = -1;
    for (std::uint8_t* stem = FirstStem(); stem; stem = NextStem()) {
        // A separate handle lets SetHidden work without moving this chord's walk. The answer kept
        // is the first that is not -1.
        CStemElement handle(m_pScore, m_nRow, m_nStemOffset);
        const int was = handle.SetHidden(mode);
        if (first == -1) first = was;
    }
    return first;
}

namespace {

constexpr int kMaxChordStems = 4;
constexpr int kVoiceLimitFlags = 8;  // the score part's flag byte when it counts voices

// Edges that only touch do not overlap: a right edge of 10 against a left edge of 10 is no hit.
bool Overlap(const CShortRect& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

bool CVrteElement::FindChordAtPagePoint(int x, int y) {
    if (!m_pScore || m_pRecord || m_nRow < 0) return false;
    m_pScore->SelectContext();
    const ScoreData data = m_pScore->GetData();
    SavedCursor saved{};
    // The seek below moves the row's cursor, so it is saved first, and both the hit and the miss
    // pass the restore.
    EmfSaveCursor(data, m_nRow, saved);

    int found = -1;
    RECT system{};
    RECT staff{};
    const std::int32_t point = PackStaffPoint(x, y);
    if (m_pScore->GetSystemRect(m_nRow, &system) && x >= system.left && x <= system.right &&
        EmfCheckNoMultiRestAt(data, point) && EmfCheckNoRepeatBar(data, point) &&
        m_pScore->GetStaffRect(m_nRow, &staff) && EmfSeekRecordAtX(data, m_nRow, x - staff.left)) {
        CursorRow row(data, m_nRow);
        const int H = staff.bottom - staff.top;
        const int px = x - staff.left;
        const int py = y - staff.top;
        // Reach around the point, taken from the staff height: for H = 64, dx is 72 / 16 + 80 / 32
        // = 4 + 2 = 6 and dy is 4.
        const int dx = (H + 8) / 16 + (H + 16) / 32;
        const int dy = (H + 8) / 16;
        const RECT around{px - dx, py - dy, px + dx, py + dy};
        // The record's box over two staff heights above to three below, and the store's chord column.
        auto measure = [&](int offset, CShortRect& box) {
            CScoreElement record(m_pScore, m_nRow, offset);
            const RECT r = RecordBoxRect(record.GetData());
            box.Set(r.left, -2 * H, r.right, 4 * H);
            return EmfChordColumn(data, box);
        };
        auto accept = [&](int offset) {
            const std::uint8_t* chord = CScoreElement(m_pScore, m_nRow, offset).GetData();
            if (RecordTag(chord) != tag::kVrte) return false;
            const int stems = chord[16] & 0x0F;
            const auto part = row.LevelBytes(layout::kLevelPart);
            // A limit applies only when the part's flag byte is exactly 8. With a limit of 2, a
            // chord with one stem passes and one with two is refused; without a limit the bound is
            // kMaxChordStems.
            const bool limited = part.size() > layout::part::kLimit &&
                                 part[layout::part::kFlags] == kVoiceLimitFlags &&
                                 stems >= (part[layout::part::kLimit] & 0x7F);
            return stems < kMaxChordStems && !limited;
        };
        const int candidate = row.CurEntry(layout::cursor::kCurElement) & 0xFFFF;
        CShortRect box{};
        int result = measure(candidate, box);
        if (result > 0 && Overlap(box, around) && RecordTag(CScoreElement(m_pScore, m_nRow, candidate).GetData()) ==
                                                      tag::kVrte) {
            row.SetCurEntry(layout::cursor::kCurStem, 0);
            row.SetCurEntry(layout::cursor::kCurNote, 0);
            row.SetCurEntry(layout::cursor::kPrevRecord, candidate);
            row.SetCurEntry(layout::cursor::kCurRecord, candidate);
            // A chord hit here that is full ends the search; the previous element is not tried.
            if (accept(candidate)) found = candidate;
        } else {
            int tried = candidate;
            const int previous = row.CurEntry(layout::cursor::kPrevElement) & 0xFFFF;
            const RECT previousBox = RecordBoxRect(CScoreElement(m_pScore, m_nRow, previous).GetData());
            if (previous > 0 && previousBox.right >= px &&
                TypeOfTag(RecordTag(CScoreElement(m_pScore, m_nRow, previous).GetData())) >= 0) {
                // EmfChordColumn gets no offset, so the cursor entries are moved to the previous
                // element before it is measured.
                row.SetCurEntry(layout::cursor::kCurElement, previous);
                row.SetCurEntry(layout::cursor::kCurRecord, previous);
                row.SetCurEntry(layout::cursor::kPrevElement, 0);
                row.SetCurEntry(layout::cursor::kPrevRecord, 0);
                row.SetCurEntry(layout::cursor::kCurStem, 0);
                row.SetCurEntry(layout::cursor::kCurNote, 0);
                tried = previous;
                result = measure(previous, box);
            }
            if (result >= 0 && Overlap(box, around) && accept(tried)) found = tried;
        }
    }
    m_pScore->SelectContext();
    EmfRestoreCursor(data, m_nRow, saved);
    if (found < 0) return false;
    // Set only on success, so a miss leaves the handle on its old chord.
    m_nOffset = found;
    return true;
}

// The caller must preset both limits, since they are only tightened. From 0 and 500, with a clef
// ending at 40 and a following chord at 200 whose arpeggio starts at 180, they become 40 and 180.
bool CVrteElement::GetNeighbourLimits(int* left, int* right) {
    if (!left || !right || m_pRecord) return true;
    const int chord = m_nOffset;
    CScoreElement walk(m_pScore, m_nRow, 0);
    while (walk.Next() >= 0) {
        const std::uint32_t tag = RecordTag(walk.GetData());
        const bool neighbour = tag == tag::kVrte || tag == tag::kGrcn || tag == tag::kClef || tag == tag::kTmsg ||
                               tag == tag::kKysg || tag == tag::kBarl;
        if (!neighbour || walk.Offset() == chord) continue;
        const RECT box = RecordBoxRect(walk.GetData());
        if (walk.Offset() < chord) {
            *left = std::max<int>(*left, box.right);
        } else {
            const int edge = tag == tag::kVrte ? CVrteElement(m_pScore, m_nRow, walk.Offset()).ChordLeftEdge() : box.left;
            *right = std::min(*right, edge);
        }
    }
    return true;
}

// ---- Lyrics ----

int CVrteElement::SetLyric(const char* text) {
    std::uint8_t* chord = GetChordRecord();
    if (!chord || m_pRecord) return 0;
    CStaffTextPool pool(m_pScore, m_nRow);
    const int old = LyricIndex();
    int index = 0;
    if (!text) {
        // Null text takes the lyric out of the pool, and the 0 left in `index` then marks the
        // chord as having none.
        if (old > 0) pool.Remove(old);
    } else if (old > 0) {
        index = pool.Replace(old, text);
    } else {
        index = pool.Add(text);
    }
    chord = GetChordRecord();  // the pool may have moved the block
    if (!chord) return 0;
    SetField(Bytes(chord, kSize), rec::vrte::kLyricOffset, index);
    return index;
}

// SetLyric can move the block, so the pointer should not be kept across a later change of the
// text.
const char* CVrteElement::GetLyric() const {
    const int index = LyricIndex();
    return index > 0 ? CStaffTextPool(m_pScore, m_nRow).StringAt(index) : nullptr;
}

const std::uint8_t* CVrteElement::GetLyricEntry() const {
    const int index = LyricIndex();
    return index > 0 ? CStaffTextPool(m_pScore, m_nRow).EntryAt(index) : nullptr;
}

int CVrteElement::GetLyricStyleIndex() const {
    const int index = LyricIndex();
    return index > 0 ? std::max(CStaffTextPool(m_pScore, m_nRow).GetStyle(index, true), 0) : 0;
}

const TextStyle* CVrteElement::GetLyricStyleRecord() const {
    const int index = LyricIndex();
    return index > 0 ? CStaffTextPool(m_pScore, m_nRow).GetStyleRecord(index) : nullptr;
}

int CVrteElement::SetLyricStyle(int style) {
    const int index = LyricIndex();
    // Without a lyric nothing is stored and the requested style comes back unchanged.
    return index > 0 ? CStaffTextPool(m_pScore, m_nRow).SetStyle(index, style) : style;
}

int CVrteElement::SetLyricStyleByName(const char* face) {
    const int index = LyricIndex();
    return index > 0 && face ? CStaffTextPool(m_pScore, m_nRow).SetStyleByName(index, face) : 0;
}

// ---- Entry points ----

const char* GetLyricAt(ScoreData data, int row, int offset) {
    CEMFScore* score = GetScoreOfCurrent(data);
    if (!score || row < 0 || row > 3) return nullptr;
    CVrteElement chord(score, row, offset);
    const std::uint8_t* record = chord.GetChordRecord();
    // GetChordRecord takes grace chords too, so the tag is tested again to leave them out.
    return record && RecordTag(record) == tag::kVrte ? chord.GetLyric() : nullptr;
}

std::unique_ptr<char[]> CopyLyricTextAt(ScoreData data, int row, int offset) {
    const char* lyric = GetLyricAt(data, row, offset);
    if (!lyric) return nullptr;
    const std::string text = ElementLayout().LyricPlainText(lyric);
    if (text.empty()) return nullptr;
    auto copy = std::make_unique<char[]>(text.size() + 1);
    // The extra byte carries the NUL; the buffer then belongs to the caller.
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

void FixLyricHyphensFor(ScoreData data, int row) {
    data = ResolveScoreData(data);
    if (data) NotationLayoutCalls().FixLyricHyphens(data, row);
}

}  // namespace lyr
