/*
 * Reads the records of a staff in order to find keys, clefs, time signatures, barlines, stems,
 * beams and tuplets, and goes through parts, pages and systems to count or locate measures. A scan
 * works on a score and one of its rows, and the searches within a single staff read the staff that
 * row is on, so the row must be placed first. Searches over several staves release the row to an
 * outer level and seek inwards again. The stem and beam scans keep their place in members: Next
 * goes on from the last stop, and running out of records clears that place.
 */
#include "model/elements/StaffScans.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "model/elements/ChordElements.h"
#include "model/elements/RowKeeper.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

// The measure that asks ValueAtMeasure for the first record anywhere.
constexpr int kFirstOne = -0x7FFF;

// The fifth byte of a record is its length, so the span ends where the record does. Null gives an
// empty span.
std::span<const std::uint8_t> Rec(const std::uint8_t* record) {
    return record ? std::span<const std::uint8_t>(record, record[4]) : std::span<const std::uint8_t>{};
}

// Type 1 turns the count negative: 3 accidentals give -3 for type 1 and 3 for any other type.
int KeyValue(const std::uint8_t* r) {
    const int count = GetField(Rec(r), rec::kysg::kAccidentalCount);
    return GetField(Rec(r), rec::kysg::kKeyType) == 1 ? -count : count;
}
int ClefValue(const std::uint8_t* r) { return GetField(Rec(r), rec::clef::kKind) & rec::clef::kKindMask; }
// Packs both fields into one int, with the denominator above the low byte: 3 over 4 gives 4 * 256
// + 3 = 1027.
int TimeValue(const std::uint8_t* r) {
    return GetField(Rec(r), rec::tmsg::kDenominator) << 8 | GetField(Rec(r), rec::tmsg::kNumerator);
}
// A barline's number as stored (negated for some) and its key, read through
// the row that reached it so that owed numbers are numbered first.
int StoredMeasure(CEMFScore* score, int row, const std::uint8_t* r) {
    return EmfBarlineMeasure(score->GetData(), row, Rec(r));
}
// Drops the sign, so -5 and 5 are both measure 5. SeekMeasure reads StoredMeasure directly because
// it has to tell the two apart.
int MeasureOf(CEMFScore* score, int row, const std::uint8_t* r) { return std::abs(StoredMeasure(score, row, r)); }

// Any tag other than the key's or the clef's is read as a time signature, so only those three
// kinds may be passed.
int ValueOf(std::uint32_t tag, const std::uint8_t* r) {
    if (tag == tag::kKysg) return KeyValue(r);
    if (tag == tag::kClef) return ClefValue(r);
    return TimeValue(r);
}

}  // namespace

// ---- CStaffScan ----

void CStaffScan::Init(CEMFScore* score, int row) {
    m_pScore = score;
    m_nRow = row;
    m_nChord = m_nStem = m_nNote = m_nMeasure = -1;
}

// Moves before it looks, so the record at from isn't tested and a result can be passed back in to
// go on. Tag 0 accepts the first record met. The m_n fields are set by every chord, stem, note and
// barline passed, the match included, and aren't cleared between calls.
int CStaffScan::Walk(int from, std::uint32_t tag, bool family) {
    if (!m_pScore) return -1;
    CScoreElement walk(m_pScore, m_nRow, from);
    while (walk.Next() >= 0) {
        const std::uint8_t* r = walk.GetData();
        const std::uint32_t here = RecordTag(r);
        if (here == tag::kVrte || here == tag::kGrcn) m_nChord = walk.Offset();
        if (here == tag::kStem) m_nStem = walk.Offset();
        if (here == tag::kNote) m_nNote = walk.Offset();
        if (here == tag::kBarl) m_nMeasure = MeasureOf(m_pScore, m_nRow, r);
        // A family match ignores the top byte, so a line's begin and its end both count.
        const bool match = family ? (here & 0x00FFFFFFu) == (tag & 0x00FFFFFFu) : here == tag;
        if (tag == 0 || match) return walk.Offset();
    }
    return -1;
}

int CStaffScan::Next(int from, std::uint32_t tag) { return Walk(from, tag, false); }

int CStaffScan::NextInFamily(int from, std::uint32_t tag) { return Walk(from, tag, true); }

// Strictly before: with matches at 40, 90 and 150, offset 90 gives 40. The loop reads on to the
// first match at or behind the offset, or to the staff's end, so the m_n fields may then describe
// records beyond the offset.
int CStaffScan::LastTagBefore(int offset, std::uint32_t tag) {
    int last = -1;
    for (int at = Next(0, tag); at >= 0 && at < offset; at = Next(at, tag)) last = at;
    return last;
}

// Unlike LastTagBefore, this accepts a chord that starts exactly at the offset. It looks for kVrte
// only, not for kGrcn.
int CStaffScan::LastChordAtOrBefore(int offset) {
    int last = -1;
    for (int at = Next(0, tag::kVrte); at >= 0 && at <= offset; at = Next(at, tag::kVrte)) last = at;
    return last;
}

int CStaffScan::ValueBefore(int offset, std::uint32_t tag, int fallback) {
    const int at = LastTagBefore(offset, tag);
    if (at < 0) return fallback;
    return ValueOf(tag, CScoreElement(m_pScore, m_nRow, at).GetData());
}

int CStaffScan::GetKeyBefore(int offset) { return ValueBefore(offset, tag::kKysg, kNoKey); }
int CStaffScan::GetClefBefore(int offset) { return ValueBefore(offset, tag::kClef, kDefaultClef); }
int CStaffScan::GetTimeSigBefore(int offset) { return ValueBefore(offset, tag::kTmsg, kCommonTime); }

int CStaffScan::GetStaffKey() {
    const int at = Next(0, tag::kKysg);
    return at < 0 ? kNoKey : KeyValue(CScoreElement(m_pScore, m_nRow, at).GetData());
}

int CStaffScan::GetStaffClef() {
    const int at = Next(0, tag::kClef);
    return at < 0 ? kDefaultClef : ClefValue(CScoreElement(m_pScore, m_nRow, at).GetData());
}

// Carries the latest value through the systems that hold the part and returns it at the first
// barline numbered above the measure. A change between barlines 5 and 6 therefore already counts
// for measure 5. With kFirstOne barlines are ignored and the first value met is returned; other
// numbers below 1 are taken as 1.
int CStaffScan::ValueAtMeasure(int measure, int part, std::uint32_t tag, int fallback) {
    if (!m_pScore) return fallback;
    const RowKeeper keep(m_pScore, m_nRow);
    m_pScore->ReleaseLevel(m_nRow, layout::kDepthPart);
    const bool first = measure == kFirstOne;
    const int m = std::max(measure, 1);
    int value = fallback;
    const int pages = m_pScore->GetPageCount(m_nRow);
    for (int page = 0; page < pages; ++page) {
        if (!m_pScore->SeekPage(m_nRow, page)) break;
        const int systems = m_pScore->GetSystemCount(m_nRow);
        for (int system = 0; system < systems; ++system) {
            // A system without the part is skipped, and the value from earlier systems stays in
            // force.
            if (!m_pScore->SeekSystem(m_nRow, system) || m_pScore->SeekStaffOfPart(m_nRow, std::max(part, 0)) < 0) {
                continue;
            }
            CScoreElement walk(m_pScore, m_nRow, 0);
            while (walk.Next() >= 0) {
                const std::uint8_t* r = walk.GetData();
                const std::uint32_t here = RecordTag(r);
                if (here == tag) value = ValueOf(tag, r);
                if (here == tag && first) return value;
                if (here == tag::kBarl && !first && MeasureOf(m_pScore, m_nRow, r) > m) return value;
            }
        }
    }
    return value;
}

// A measure equal to kFirstOne is turned into 1, so that it can't switch ValueAtMeasure into its
// first-record mode.
int CStaffScan::GetKeyAtMeasure(int measure, int part) {
    return ValueAtMeasure(measure == kFirstOne ? 1 : measure, part, tag::kKysg, kNoKey);
}
int CStaffScan::GetFirstKey(int part) { return ValueAtMeasure(kFirstOne, part, tag::kKysg, kNoKey); }
int CStaffScan::GetFirstClef(int part) { return ValueAtMeasure(kFirstOne, part, tag::kClef, kDefaultClef); }
int CStaffScan::GetClefAtMeasure(int measure, int part) {
    return ValueAtMeasure(measure == kFirstOne ? 1 : measure, part, tag::kClef, kDefaultClef);
}

// Looks only at the first staff of the part's first system. A barline numbered 1 may stand before
// the signature, but a stem or any other number ends the search, so a later change isn't taken for
// the initial time.
int CStaffScan::GetInitialTimeSig() {
    if (!m_pScore) return kCommonTime;
    const RowKeeper keep(m_pScore, m_nRow);
    m_pScore->ReleaseLevel(m_nRow, layout::kDepthPart);
    if (!m_pScore->SeekPage(m_nRow, 0) || !m_pScore->SeekSystem(m_nRow, 0) || !m_pScore->SeekStaff(m_nRow, 0)) {
        return kCommonTime;
    }
    CScoreElement walk(m_pScore, m_nRow, 0);
    while (walk.Next() >= 0) {
        const std::uint8_t* r = walk.GetData();
        const std::uint32_t here = RecordTag(r);
        if (here == tag::kTmsg) return TimeValue(r);
        if (here == tag::kStem || (here == tag::kBarl && MeasureOf(m_pScore, m_nRow, r) != 1)) return kCommonTime;
    }
    return kCommonTime;
}

int CStaffScan::FindBarlineByKey(int key) {
    for (int at = Next(0, tag::kBarl); at >= 0; at = Next(at, tag::kBarl)) {
        if (EmfBarlineKey(m_pScore->GetData(), m_nRow, Rec(CScoreElement(m_pScore, m_nRow, at).GetData())) == key) return at;
    }
    return -1;
}

int CStaffScan::FindBarlineByNumber(int number) {
    for (int at = Next(0, tag::kBarl); at >= 0; at = Next(at, tag::kBarl)) {
        // Next has just stopped on this barline, so m_nMeasure holds its number without the sign.
        if (m_nMeasure == number) return at;
    }
    return -1;
}

// The point is turned into staff coordinates once, to match the stored boxes. A box from 10 to 20
// takes x = 10 and x = 19 but not 20. Where boxes overlap, the first stem in record order wins.
int CStaffScan::FindStemAt(int x, int y) {
    if (!m_pScore) return -1;
    CScoreElement walk(m_pScore, m_nRow, 0);
    const POINT at = walk.ToStaffCoords(x, y);
    while (walk.Next() >= 0) {
        const std::uint8_t* r = walk.GetData();
        if (RecordTag(r) != tag::kStem) continue;
        const RECT box = RecordBoxRect(r);
        if (box.left <= at.x && at.x < box.right && box.top <= at.y && at.y < box.bottom) return walk.Offset();
    }
    return -1;
}

// Begin and member records keep the id in different fields, so each tag is read through its own.
// The record at from isn't tested.
int CStaffScan::FindTupletById(int from, int id) {
    if (!m_pScore) return -1;
    CScoreElement walk(m_pScore, m_nRow, from);
    while (walk.Next() >= 0) {
        const std::uint8_t* r = walk.GetData();
        const std::uint32_t here = RecordTag(r);
        if (here == tag::kTupl && GetField(Rec(r), rec::tupl::kTupletId) == id) return walk.Offset();
        if (here == tag::kTupMember && GetField(Rec(r), rec::tupMember::kTupletId) == id) return walk.Offset();
    }
    return -1;
}

// A negative scorePart means the part the row is in, and gives -1 if there is none. A page or
// system that can't be reached ends its loop, and what was counted so far still comes back.
int CStaffScan::CountStaves(int scorePart) {
    if (!m_pScore) return -1;
    const RowKeeper keep(m_pScore, m_nRow);
    if (scorePart < 0) {
        m_pScore->ReleaseLevel(m_nRow, layout::kDepthPart);
        if (m_pScore->GetCurPart(m_nRow) < 0) return -1;
    } else {
        m_pScore->ReleaseLevel(m_nRow, layout::kDepthScore);
        if (!m_pScore->SeekPart(m_nRow, scorePart)) return -1;
    }
    int count = 0;
    const int pages = m_pScore->GetPageCount(m_nRow);
    for (int page = 0; page < pages && m_pScore->SeekPage(m_nRow, page); ++page) {
        const int systems = m_pScore->GetSystemCount(m_nRow);
        for (int system = 0; system < systems && m_pScore->SeekSystem(m_nRow, system); ++system) {
            count += std::min(m_pScore->GetStaffCount(m_nRow), layout::kMaxStaves);
        }
    }
    return count;
}

int CStaffScan::CountAllStaves() {
    if (!m_pScore) return 0;
    int count = 0;
    // CountStaves gives -1 for a part it can't reach; max keeps that from lowering the sum.
    for (int part = 0; part < m_pScore->GetPartCount(m_nRow); ++part) count += std::max(CountStaves(part), 0);
    return count;
}

int CStaffScan::CountAllPages() {
    if (!m_pScore) return 0;
    const RowKeeper keep(m_pScore, m_nRow);
    m_pScore->ReleaseLevel(m_nRow, layout::kDepthScore);
    int pages = 0;
    const int parts = m_pScore->GetPartCount(m_nRow);
    for (int part = 0; part < parts && m_pScore->SeekPart(m_nRow, part); ++part) {
        pages += std::max(m_pScore->GetPageCount(m_nRow), 0);
    }
    return pages;
}

// Counts on the first staff of each system. Barline, stem, barline, stem, barline, clef gives 2:
// each stem confirms the barline before it, while the last barline has only a clef behind it. Of
// two barlines in a row, the first counts as well.
int CStaffScan::CountAllMeasures() {
    if (!m_pScore) return 0;
    const RowKeeper keep(m_pScore, m_nRow);
    m_pScore->ReleaseLevel(m_nRow, layout::kDepthScore);
    int measures = 0;
    const int parts = m_pScore->GetPartCount(m_nRow);
    for (int part = 0; part < parts && m_pScore->SeekPart(m_nRow, part); ++part) {
        const int pages = m_pScore->GetPageCount(m_nRow);
        for (int page = 0; page < pages && m_pScore->SeekPage(m_nRow, page); ++page) {
            const int systems = m_pScore->GetSystemCount(m_nRow);
            for (int system = 0; system < systems && m_pScore->SeekSystem(m_nRow, system); ++system) {
                if (!m_pScore->SeekStaff(m_nRow, 0)) continue;
                // A barline counts until only clefs and signatures follow it.
                int open = 0;
                CScoreElement walk(m_pScore, m_nRow, 0);
                while (walk.Next() >= 0) {
                    const std::uint32_t here = RecordTag(walk.GetData());
                    if (here == tag::kBarl) {
                        measures += open;
                        open = 1;
                    } else if (here != tag::kClef && here != tag::kKysg && here != tag::kTmsg && here != tag::kSend) {
                        measures += open;
                        open = 0;
                    }
                }
            }
        }
    }
    return measures;
}

// Takes a page index from 0 across all parts and returns the part in the upper 16 bits and the
// page within it in the lower. With parts of 3 and 4 pages, n = 5 gives part 1, page 2, which is
// 0x10002.
int CStaffScan::LocatePage(int n) {
    if (!m_pScore || n < 0) return -1;
    const RowKeeper keep(m_pScore, m_nRow);
    m_pScore->ReleaseLevel(m_nRow, layout::kDepthScore);
    int before = 0;
    const int parts = m_pScore->GetPartCount(m_nRow);
    for (int part = 0; part < parts && m_pScore->SeekPart(m_nRow, part); ++part) {
        const int pages = std::max(m_pScore->GetPageCount(m_nRow), 0);
        if (before + pages > n) return part << 16 | (n - before);
        before += pages;
    }
    return -1;
}

// ---- CStemScan ----

CStemScan::CStemScan(CEMFScore* score, int row, int from) : m_pScore(score), m_nRow(row) {
    Reset();
    Seek(from);
}

// m_nMeasure isn't cleared, so the measure survives when WalkOn resets at a new chord.
void CStemScan::Reset() {
    m_nChord = m_nStem = m_nVoice = m_nNote = m_nNotePosition = m_nX = m_nY = -1;
}

// Stops at the next note, or stem without notes, at or behind from. Seeking tests the record at
// start too; otherwise the walk begins behind it. Records before from aren't stops but still set
// chord, stem, voice and measure, which is why Seek starts at the first chord.
int CStemScan::WalkOn(int start, int from, bool seeking) {
    StaffFrame staff;
    if (!m_pScore || !ElementLayout().RowStaff(m_pScore, m_nRow, &staff)) {
        Reset();
        return 0;
    }
    CScoreElement walk(m_pScore, m_nRow, start);
    for (int at = seeking ? start : walk.Next(); at >= 0; at = walk.Next()) {
        walk.SetOffset(at);
        const std::uint8_t* r = walk.GetData();
        const std::uint32_t here = RecordTag(r);
        if (here == tag::kVrte) {
            if (seeking) Reset();
            m_nChord = at;
        } else if (here == tag::kBarl) {
            m_nMeasure = MeasureOf(m_pScore, m_nRow, r);
        } else if (here == tag::kStem) {
            m_nStem = at;
            m_nVoice = r[19] & 0x3F;
            // The upper four bits of byte 18 are the note count. With 0 the stem itself is the
            // stop, placed at its box centre plus the staff's origin: sides at 10 and 20 on a
            // staff at 100 give x = 115.
            if ((r[18] >> 4) == 0 && at >= from) {
                const RECT box = RecordBoxRect(r);
                m_nNote = m_nNotePosition = -1;
                m_nX = (box.left + box.right) / 2 + staff.left;
                m_nY = (box.top + box.bottom) / 2 + staff.top;
                return 1;
            }
        } else if (here == tag::kNote) {
            m_nNote = at;
            if (at >= from && m_nStem >= 0) {
                m_nNotePosition = r[9];
                const std::uint8_t* stem = CScoreElement(m_pScore, m_nRow, m_nStem).GetData();
                const POINT anchor = ElementLayout().NoteheadAnchor(Rec(r), Rec(stem), staff);
                m_nX = anchor.x + staff.left;
                m_nY = anchor.y + staff.top;
                return 1;
            }
        }
    }
    Reset();
    return 0;
}

int CStemScan::Seek(int from) {
    if (!m_pScore) return 0;
    CStaffScan staff;
    staff.Init(m_pScore, m_nRow);
    const int first = staff.Next(0, tag::kVrte);
    // The walk to the first chord has passed any barline in front of it, which WalkOn would miss
    // because it starts at the chord.
    if (staff.m_nMeasure >= 0) m_nMeasure = staff.m_nMeasure;
    if (first < 0) {
        Reset();
        return 0;
    }
    return WalkOn(first, from, true);
}

int CStemScan::Next() {
    // A stem without notes leaves m_nNote at -1, so the stem is then the place to go on from.
    const int start = m_nNote >= 0 ? m_nNote : m_nStem;
    if (!m_pScore || start < 0) return 0;
    return WalkOn(start, start + 1, false);
}

int CStemScan::BeginAt(CEMFScore* score, int row, int x, int y) {
    m_pScore = score;
    m_nRow = row;
    Reset();
    CStaffScan staff;
    staff.Init(score, row);
    const int stem = staff.FindStemAt(x, y);
    if (stem < 0) return 0;
    CStemElement handle(score, row, stem);
    const int note = handle.HitTestNote(x, y);
    // A hit on a notehead starts at that note. With the stem's offset instead, WalkOn stops at the
    // stem's first note, or at the stem if it has none.
    return Seek(note >= 0 ? note : stem);
}

// ---- CBeamScan ----

CBeamScan::CBeamScan(CEMFScore* score, int row, int from, int tupletOffset) : m_pScore(score), m_nRow(row) {
    if (!score) return;
    // A tupletOffset of 0 or more picks tuplet mode and takes the id from the record at that
    // offset. Otherwise the id comes from the first beam record behind from, whether it opens the
    // beam or is a member.
    m_bTuplet = tupletOffset >= 0;
    OpenedRecordWalk walk(score, row, m_bTuplet ? tupletOffset : from);
    if (!m_bTuplet) {
        while (walk.Step() >= 0) {
            const std::uint32_t here = RecordTag(walk.Record());
            if (here == tag::kBeam || here == tag::kBeaMember) break;
        }
        if (walk.Offset() < 0) return;
    }
    const std::uint8_t* r = walk.Record();
    const std::uint32_t here = RecordTag(r);
    if (here == tag::kBeam) m_nGroupId = GetField(Rec(r), rec::beam::kBeamId);
    if (here == tag::kBeaMember) m_nGroupId = GetField(Rec(r), rec::beaMember::kBeamId);
    if (here == tag::kTupl) m_nGroupId = GetField(Rec(r), rec::tupl::kTupletId);
    if (here == tag::kTupMember) m_nGroupId = GetField(Rec(r), rec::tupMember::kTupletId);
}

// The notes follow the group record, so the walk starts there, and the upper half of byte 18
// limits it: 0x30 means 3 notes. A single note is both first and last.
void CBeamScan::ReadNotes() {
    m_nFirstNote = m_nLastNote = -1;
    const int notes = CScoreElement(m_pScore, m_nRow, m_nStem).GetData()[18] >> 4;
    if (notes == 0) return;
    CScoreElement walk(m_pScore, m_nRow, m_nGroupRecord);
    for (int n = 0; n < notes && walk.FindNext(tag::kNote) >= 0; ++n) {
        const int step = GetField(Rec(walk.GetData()), rec::note::kStep);
        if (n == 0) m_nFirstNote = step;
        m_nLastNote = step;
    }
}

// The first call accepts only the record that opens the group, later calls only member records.
// Chord and stem are tracked along the way, so at a match they name the owners of that record.
int CBeamScan::WalkFrom(int from, std::uint32_t chordTag, bool first) {
    const std::uint32_t groupTag = m_bTuplet ? tag::kTupl : tag::kBeam;
    const std::uint32_t memberTag = m_bTuplet ? tag::kTupMember : tag::kBeaMember;
    // Begin walks from the staff's start: the staff is opened once for the walk.
    OpenedRecordWalk walk(m_pScore, m_nRow, from);
    // A later call starts at the chord where the last one stopped. What is left of that chord has
    // to be passed over, so nothing matches until the next chord record sets this flag.
    bool pastFrom = first;
    while (walk.Step() >= 0) {
        const std::uint8_t* r = walk.Record();
        const std::uint32_t here = RecordTag(r);
        if (here == chordTag) {
            m_nChord = walk.Offset();
            m_nStem = m_nGroupRecord = m_nFirstNote = m_nLastNote = -1;
            pastFrom = true;
        } else if (here == tag::kStem) {
            m_nStem = walk.Offset();
        } else if (pastFrom && m_nStem >= 0 && (first ? here == groupTag : here == memberTag)) {
            const RecordField id = here == tag::kBeam      ? rec::beam::kBeamId
                                   : here == tag::kBeaMember ? rec::beaMember::kBeamId
                                   : here == tag::kTupl      ? rec::tupl::kTupletId
                                                             : rec::tupMember::kTupletId;
            if (GetField(Rec(r), id) != m_nGroupId) continue;
            m_nGroupRecord = walk.Offset();
            ReadNotes();
            return m_nStem;
        }
    }
    m_nChord = m_nStem = m_nGroupRecord = m_nFirstNote = m_nLastNote = -1;
    return -1;
}

int CBeamScan::Begin(std::uint32_t chordTag) {
    if (!m_pScore || m_nGroupId < 0) return -1;
    m_nChordTag = chordTag;
    m_nChord = m_nStem = -1;
    return WalkFrom(0, chordTag, true);
}

// The opening record counts as index 0 and has the group's size in byte 18; a member has its index
// in byte 11 and the size in byte 10. For a size of 3, index 2 ends the walk without a search
// through the rest of the staff.
int CBeamScan::Next() {
    if (!m_pScore || m_nGroupRecord < 0) return -1;
    const std::uint8_t* group = CScoreElement(m_pScore, m_nRow, m_nGroupRecord).GetData();
    const std::uint32_t here = RecordTag(group);
    const bool begin = here == tag::kBeam || here == tag::kTupl;
    const int index = begin ? 0 : group[11];
    const int count = begin ? group[18] : group[10];
    if (index + 1 >= count) return -1;
    return WalkFrom(m_nChord, m_nChordTag, false);
}

int CBeamScan::NoteHeads(int* heads, int capacity) {
    if (!m_pScore || m_nStem < 0 || m_nGroupRecord < 0) return 0;
    const int notes = CScoreElement(m_pScore, m_nRow, m_nStem).GetData()[18] >> 4;
    CScoreElement walk(m_pScore, m_nRow, m_nGroupRecord);
    int count = 0;
    while (count < notes && count < capacity && walk.FindNext(tag::kNote) >= 0) {
        heads[count++] = GetField(Rec(walk.GetData()), rec::note::kHead);
    }
    return count;
}

// Gives the distance from this staff's top to its neighbour's, or 0 when no note has the flag or
// the neighbour can't be reached. Tops at 100 and 40 give -60. Sixteen slots are enough, since a
// four-bit note count can't exceed 15.
int CBeamScan::CrossOffset(int flag, int direction) {
    int heads[16];
    const int count = NoteHeads(heads, 16);
    if (std::none_of(heads, heads + count, [&](int head) { return (head & flag) != 0; })) return 0;
    m_pScore->SelectContext();
    if (m_nRow != kScratchRow && !m_pScore->SyncRow(kScratchRow, m_nRow, layout::kDepthStaff)) return 0;
    RECT here{};
    RECT there{};
    const int staff = m_pScore->GetCurStaff(3);
    if (!m_pScore->GetStaffRect(3, &here) || staff + direction < 0 || !m_pScore->SeekStaff(3, staff + direction) ||
        !m_pScore->GetStaffRect(3, &there)) {
        return 0;
    }
    return there.top - here.top;
}

int CBeamScan::GetCrossUpOffset() { return CrossOffset(rec::note::kOnStaffAbove, -1); }
int CBeamScan::GetCrossDownOffset() { return CrossOffset(rec::note::kOnStaffBelow, 1); }

// A note is on its own staff when neither flag is set. A stem without notes gives 0.
int CBeamScan::HasOwnStaffNote() {
    int heads[16];
    const int count = NoteHeads(heads, 16);
    constexpr int kElsewhere = rec::note::kOnStaffAbove | rec::note::kOnStaffBelow;
    return std::any_of(heads, heads + count, [](int head) { return (head & kElsewhere) == 0; }) ? 1 : 0;
}

// ---- CRowWalker ----

void CRowWalker::Attach(CEMFScore* score, int row) {
    m_pScore = score;
    m_nRow = row;
    if (!score) return;
    // The row's place is taken over, with negative levels read as 0. This must come before
    // ReadFirstMeasure, whose -1 arguments stand for these very fields.
    m_nScorePart = std::max(score->GetCurPart(row), 0);
    m_nPage = std::max(score->GetCurPage(row), 0);
    m_nSystem = std::max(score->GetCurSystem(row), 0);
    m_nMeasure = ReadFirstMeasure(-1, -1, -1);
}

// Goes back to score level and down again, so the row's earlier place doesn't matter. The row
// stays where it lands, so callers that only want to read take a RowKeeper first.
bool CRowWalker::SeekSystemOf(int scorePart, int page, int system) const {
    m_pScore->SelectContext();
    m_pScore->ReleaseLevel(m_nRow, layout::kDepthScore);
    return m_pScore->SeekPart(m_nRow, std::max(scorePart, 0)) && m_pScore->SeekPage(m_nRow, std::max(page, 0)) &&
           m_pScore->SeekSystem(m_nRow, std::max(system, 0));
}

// Needs the row on a system already. A search for the first barline stops there, one for the last
// runs to the staff's end, and a staff without barlines gives -1.
int CRowWalker::BarlineOfFirstStaff(bool last) const {
    if (!m_pScore->SeekStaff(m_nRow, 0)) return -1;
    int found = -1;
    CScoreElement walk(m_pScore, m_nRow, 0);
    while (walk.Next() >= 0) {
        const std::uint8_t* r = walk.GetData();
        if (RecordTag(r) != tag::kBarl) continue;
        found = MeasureOf(m_pScore, m_nRow, r);
        if (!last) break;
    }
    return found;
}

int CRowWalker::Seek() {
    if (!m_pScore) return -1;
    if (SeekSystemOf(m_nScorePart, m_nPage, m_nSystem)) m_pScore->SeekStaff(m_nRow, 0);
    return m_nMeasure;
}

// Each negative argument stands for the walker's own part, page or system. The walker's stored
// place isn't changed.
int CRowWalker::ReadFirstMeasure(int scorePart, int page, int system) {
    if (!m_pScore) return -1;
    const RowKeeper keep(m_pScore, m_nRow);
    if (!SeekSystemOf(scorePart < 0 ? m_nScorePart : scorePart, page < 0 ? m_nPage : page,
                      system < 0 ? m_nSystem : system)) {
        return -1;
    }
    return BarlineOfFirstStaff(false);
}

int CRowWalker::ReadLastMeasure(int scorePart, int page, int system) {
    if (!m_pScore) return -1;
    const RowKeeper keep(m_pScore, m_nRow);
    if (!SeekSystemOf(scorePart < 0 ? m_nScorePart : scorePart, page < 0 ? m_nPage : page,
                      system < 0 ? m_nSystem : system)) {
        return -1;
    }
    return BarlineOfFirstStaff(true);
}

int CRowWalker::LastMeasureOfPage(int scorePart, int page) {
    if (!m_pScore) return -1;
    const RowKeeper keep(m_pScore, m_nRow);
    // System 0 is only a way onto the page, whose system count is needed before its last system
    // can be sought.
    if (!SeekSystemOf(scorePart < 0 ? m_nScorePart : scorePart, page < 0 ? m_nPage : page, 0)) return -1;
    const int systems = m_pScore->GetSystemCount(m_nRow);
    if (systems <= 0 || !m_pScore->SeekSystem(m_nRow, systems - 1)) return -1;
    return BarlineOfFirstStaff(true);
}

int CRowWalker::LastMeasureOfPart(int scorePart) {
    if (!m_pScore) return -1;
    const RowKeeper keep(m_pScore, m_nRow);
    m_pScore->ReleaseLevel(m_nRow, layout::kDepthScore);
    if (!m_pScore->SeekPart(m_nRow, std::max(scorePart < 0 ? m_nScorePart : scorePart, 0))) return -1;
    const int pages = m_pScore->GetPageCount(m_nRow);
    if (pages <= 0 || !m_pScore->SeekPage(m_nRow, pages - 1)) return -1;
    const int systems = m_pScore->GetSystemCount(m_nRow);
    if (systems <= 0 || !m_pScore->SeekSystem(m_nRow, systems - 1)) return -1;
    return BarlineOfFirstStaff(true);
}

// Goes backwards from the last system to one that contains the part and keeps that as the walker's
// place. The number is read from the system's first staff, not from the part's own. A part found
// nowhere gives 0, not -1.
int CRowWalker::FindLastMeasureOfStaff(int part, int scorePart) {
    if (!m_pScore) return 0;
    m_pScore->SelectContext();
    m_pScore->ReleaseLevel(m_nRow, layout::kDepthScore);
    if (!m_pScore->SeekPart(m_nRow, scorePart)) return 0;
    for (int page = m_pScore->GetPageCount(m_nRow) - 1; page >= 0; --page) {
        if (!m_pScore->SeekPage(m_nRow, page)) continue;
        for (int system = m_pScore->GetSystemCount(m_nRow) - 1; system >= 0; --system) {
            if (!m_pScore->SeekSystem(m_nRow, system) || m_pScore->GetVoiceEntry(m_nRow, part) < 0) continue;
            m_nScorePart = scorePart;
            m_nPage = page;
            m_nSystem = system;
            return BarlineOfFirstStaff(true);
        }
    }
    return 0;
}

// Stores the place of the first barline numbered at least measure in the walker; a later Seek
// takes the row there. The starting system applies to the starting page only, and later pages
// begin at system 0.
int CRowWalker::SeekMeasure(int measure, int scorePart, int page, int system) {
    if (!m_pScore) return -1;
    const RowKeeper keep(m_pScore, m_nRow);
    m_pScore->ReleaseLevel(m_nRow, layout::kDepthScore);
    const int part = std::max(scorePart, 0);
    if (!m_pScore->SeekPart(m_nRow, part)) return -1;
    const int pages = m_pScore->GetPageCount(m_nRow);
    for (int p = std::max(page, 0); p < pages && m_pScore->SeekPage(m_nRow, p); ++p) {
        const int systems = m_pScore->GetSystemCount(m_nRow);
        for (int y = (p == std::max(page, 0) ? std::max(system, 0) : 0); y < systems; ++y) {
            if (!m_pScore->SeekSystem(m_nRow, y) || !m_pScore->SeekStaff(m_nRow, 0)) continue;
            CScoreElement walk(m_pScore, m_nRow, 0);
            while (walk.Next() >= 0) {
                const std::uint8_t* r = walk.GetData();
                if (RecordTag(r) != tag::kBarl) continue;
                const int number = StoredMeasure(m_pScore, m_nRow, r);
                // The sign counts here: with 3, -4 and 5 stored, a search for 4 passes over -4 and
                // returns 5.
                if (number > 0 && number >= measure) {
                    m_nScorePart = part;
                    m_nPage = p;
                    m_nSystem = y;
                    return number;
                }
            }
            m_pScore->ReleaseLevel(m_nRow, layout::kDepthSystem);
        }
    }
    return -1;
}

// ---- CMeasureLocator ----

int CMeasureLocator::Locate(int measure, int scorePart, int page, int system, int part) {
    if (!m_pScore) return -1;
    const RowKeeper keep(m_pScore, m_nRow);
    m_pScore->ReleaseLevel(m_nRow, layout::kDepthScore);
    if (!m_pScore->SeekPart(m_nRow, std::max(scorePart, 0))) return -1;
    m_nScorePart = std::max(scorePart, 0);
    const int a = measure;
    // The segment is the run of measures a barline opens. With barline 5, a rest of 4 measures and
    // barline 9, the start is 5 and the length 4, so measure 7 is found when barline 9 stops the
    // walk.
    int& s = m_nSegmentStart;
    int& length = m_nSegmentLength;
    s = length = -1;
    const int pages = m_pScore->GetPageCount(m_nRow);
    for (int p = std::max(page, 0); p < pages && m_pScore->SeekPage(m_nRow, p); ++p) {
        const int systems = m_pScore->GetSystemCount(m_nRow);
        for (int y = (p == std::max(page, 0) ? std::max(system, 0) : 0); y < systems; ++y) {
            if (!m_pScore->SeekSystem(m_nRow, y)) break;
            m_nPage = p;
            m_nSystem = y;
            m_nStaff = m_pScore->SeekStaffOfPart(m_nRow, std::max(part, 0));
            if (m_nStaff < 0) continue;
            CScoreElement walk(m_pScore, m_nRow, 0);
            bool barlinePassed = false;
            bool content = false;
            while (walk.Next() >= 0) {
                const std::uint8_t* r = walk.GetData();
                const std::uint32_t here = RecordTag(r);
                bool stop = false;
                if (here == tag::kStem) {
                    // A multi-measure rest has its measure count in the low seven bits of byte 16,
                    // which replaces the length of 1 set at the barline.
                    if ((r[18] >> 4) == 0 && (r[16] & rec::stem::kMultiMeasureRest)) length = r[16] & 0x7F;
                    content = true;
                } else if (here == tag::kBarl) {
                    const int b = MeasureOf(m_pScore, m_nRow, r);
                    if (a < b) {
                        if (!barlinePassed) {
                            if (length <= 0) length = 1;
                            // No barline of this system opened the segment, so its start is
                            // counted back from the closing one: barline 9 after a rest of 4 gives
                            // 5, after a single measure 8.
                            s = length > 1 ? b - length : b - 1;
                        }
                        stop = true;
                    } else {
                        s = b;
                        length = 1;
                        m_nLastBarline = walk.Offset();
                        barlinePassed = true;
                        content = false;
                    }
                } else if (here == tag::kSend) {
                    // Without a closing barline the segment ends here, but only if a stem followed
                    // the last barline. A bare barline at the end leaves its measure to the next
                    // system.
                    stop = content && a < s + length;
                }
                if (stop) {
                    m_nStopOffset = walk.Offset();
                    m_nMeasure = (s != -1 && s <= a && a < s + length) ? a : -1;
                    return m_nMeasure;
                }
            }
        }
    }
    m_nMeasure = -1;
    return -1;
}

// Counts the measures from the located one to the segment's end, itself included: start 5, length
// 4 and measure 7 give 5 + 4 - 7 = 2. A result below 1 or above the length becomes 1.
int CMeasureLocator::GetMeasureSpan() const {
    const int span = m_nSegmentStart + m_nSegmentLength - m_nMeasure;
    return span > 0 && span <= m_nSegmentLength ? span : 1;
}

}  // namespace lyr
