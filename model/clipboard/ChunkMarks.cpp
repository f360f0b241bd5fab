// The chunk paste's marks and lines, clefs, dynamics, tempo words, texts
// and the other symbols.

#include <algorithm>
#include <memory>
#include <vector>

#include "model/clipboard/ChunkPaster.h"
#include "model/clipboard/ClipRecords.h"
#include "model/clipboard/ClipStyles.h"
#include "model/clipboard/PasteHooks.h"
#include "model/clipboard/PasteState.h"
#include "model/elements/ElementGroups.h"
#include "model/elements/GuitarChordElement.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/MarksAtPoint.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

// Each handle is made with offset -1, as it has no record in the score yet; OnTagged learns the
// offset from PasteRecordImage. A type not listed gives null, which OnTagged skips.
std::unique_ptr<CScoreElement> HandleOf(int type, CEMFScore& score) {
    switch (type) {
        case kTypeText: return std::make_unique<CTextElement>(&score, 0, -1);
        case kTypeGuch: return std::make_unique<CGuitarChordElement>(&score, 0, -1);
        case kTypePedl: return std::make_unique<CPedalMarkElement>(&score, 0, -1);
        case kTypeFing: return std::make_unique<CFingeringElement>(&score, 0, -1);
        case kTypeTemk: return std::make_unique<CTempoMarkElement>(&score, 0, -1);
        case kTypeBowg: return std::make_unique<CBowingElement>(&score, 0, -1);
        case kTypeBrth: return std::make_unique<CBreathMarkElement>(&score, 0, -1);
        default: return nullptr;
    }
}

// Only the low half is compared, since that is where the insert calls put either the new record's
// offset or the failure code.
bool Failed(int result) { return (result & 0xFFFF) == kEditFailed; }

}  // namespace

// Copies the pasted record's fields onto the one just inserted at `offset`. When another type of
// record lies there, nothing is written, as the merge would lay fields of one layout over another.
void ChunkPaster::TakeFields(int offset, std::size_t i) {
    const EditStaff s = Staff();
    const int type = m_records[i].type;
    if (s.TypeAt(offset) != type) return;
    EmfMergeRecordFields(s.block, type, s.Record(offset), Pasted(i), m_pOptions->tieMarks != 0);
}

// Nothing is inserted yet: a mark needs both ends, so its start waits here until OnMarkEnd finds
// it by type and link. A slur's start also waits for OnChord to give it the box of its first
// chord.
void ChunkPaster::OnMarkStart(std::size_t i) {
    const int type = m_records[i].type;
    m_marks.push_back(MarkStart{type, GetField(Pasted(i), rec::curve::kLinkId), i, {}, false});
}

void ChunkPaster::OnMarkEnd(std::size_t i) {
    const int type = m_records[i].type - 1;  // the start's
    const int link = GetField(Pasted(i), rec::curve::kLinkId);
    // The search runs from the newest start back, so when a link id occurs twice the end pairs
    // with the latest start of its type.
    const auto start = std::find_if(m_marks.rbegin(), m_marks.rend(),
                                    [&](const MarkStart& m) { return m.type == type && m.link == link; });
    if (start == m_marks.rend()) return;
    const CShortRect rect = StaffRect();
    const CShortRect end = ReadRect16(Pasted(i), rec::hdr::kBoxOffset);
    // The end record's box is relative to the staff; the span is on the page and is cut to the
    // staff's width. With the staff from 100 to 500, a box from -20 to 450 becomes 100 to 500.
    CShortRect span{static_cast<std::int16_t>(std::max<int>(rect.left + end.left, rect.left)),
                    static_cast<std::int16_t>(rect.top + end.top),
                    static_cast<std::int16_t>(std::min<int>(rect.left + end.right, rect.right)),
                    static_cast<std::int16_t>(rect.top + end.bottom)};
    if (span.left >= span.right) return;
    int direction = 1;
    if (type == kTypeSlur) {
        const EditStaff s = Staff();
        // A slur hangs between two chords, so it is dropped unless a chord is current here and its
        // start has met one in OnChord.
        if (m_chordAt < 0 || !IsChordRecordType(s.TypeAt(m_chordAt)) || !start->hasChord) return;
        const CShortRect chord = s.BoxAt(m_chordAt);
        // The slur's span is the union of the first and the last chord's boxes, replacing the
        // clipped one.
        span = CShortRect{static_cast<std::int16_t>(std::min<long>(rect.left + chord.left, start->chordBox.left)),
                          static_cast<std::int16_t>(std::min<long>(rect.top + chord.top, start->chordBox.top)),
                          static_cast<std::int16_t>(std::max<long>(rect.left + chord.right, start->chordBox.right)),
                          static_cast<std::int16_t>(std::max<long>(rect.top + chord.bottom, start->chordBox.bottom))};
        // An end box that begins higher than the chord's gives -1, otherwise the direction stays
        // 1. Both tops are relative to the staff, so they compare directly.
        direction = end.top < chord.top ? -1 : 1;
    }
    // A bound mark takes the pasted chords under it.
    const CShortRect local{static_cast<std::int16_t>(span.left - rect.left), static_cast<std::int16_t>(span.top - rect.top),
                           static_cast<std::int16_t>(span.right - rect.left),
                           static_cast<std::int16_t>(span.bottom - rect.top)};
    EmfSelectChordsInRect(EmfCurrentStaffBlock(m_data, kEditRow), local);
    const std::span<std::uint8_t> begin = Pasted(start->record);
    // The box is relative to the staff's top, so a negative top means the mark lay above the
    // staff.
    const int above = GetField(begin, rec::hdr::kBoxTop) < 0 ? 1 : 0;
    const std::int32_t result = EmfInsertMark(m_data, span, type, GetField(begin, rec::curve::kValue), false, false, above);
    if (result == -1) return;
    // The result packs two offsets: the start's in the low 16 bits and the end's in the high 16
    // bits. The -1 test has to come first, as -1 would unpack as 65535 twice.
    int startAt = result & 0xFFFF;
    const int endAt = static_cast<std::uint32_t>(result) >> 16;
    // The end record may lie before the start in the stream, so the lower offset is reported
    // first: for a start at 200 and an end at 120, 120 comes before 200.
    Inserted(std::min(startAt, endAt), TypeSize(type));
    Inserted(std::max(startAt, endAt), TypeSize(type + 1));
    TakeFields(startAt, start->record);
    TakeFields(endAt, i);
    if (type == kTypeSlur) {
        EmfMarkStaffRecords(EmfCurrentStaffBlock(m_data, kEditRow), false);
        PasteEditCalls().ShapeSlur(m_data, startAt, endAt, local, direction);
    }
}

void ChunkPaster::OnClef(std::size_t i) {
    const std::span<std::uint8_t> pasted = Pasted(i);
    // A clef at the staff's start is not pasted; only one flagged as standing later in the staff
    // goes in.
    if (!m_symbols || !(GetField(pasted, rec::clef::kKind) & rec::clef::kNotAtStaffStart)) return;
    const CShortRect box = ReadRect16(pasted, rec::hdr::kBoxOffset);
    const int result = EmfInsertClef(m_data, PagePoint(box.left, box.top), GetField(pasted, rec::clef::kKind) & rec::clef::kKindMask);
    if (Failed(result)) return;
    const int at = result & 0xFFFF;
    TakeFields(at, i);
    SelectRecord(at, true);
    // The system's signatures were aligned behind it: offsets kept before mean nothing now.
    m_chordAt = m_stemAt = m_noteAt = -1;
    // Without a target, the next stem of the same pasted chord is treated by JoinPendingChord as
    // its first and finds the chord's offset anew.
    m_chord.target = -1;
}

void ChunkPaster::OnSign(std::size_t i) {
    if (!m_symbols) return;
    const int type = m_records[i].type;
    // The tempo option holds back tempo words alone; dynamics also pass through here and depend on
    // m_symbols only.
    if (type == kTypeTemp && !m_pOptions->tempo) return;
    const std::span<std::uint8_t> pasted = Pasted(i);
    const CShortRect box = ReadRect16(pasted, rec::hdr::kBoxOffset);
    const std::int32_t point = PagePoint(box.left, box.top);
    const int value = pasted[16];
    const int result = type == kTypeDyns ? EmfInsertDynamic(m_data, point, value) : EmfInsertTempo(m_data, point, value);
    if (Failed(result)) return;
    const int at = result & 0xFFFF;
    Inserted(at, TypeSize(type));
    TakeFields(at, i);
}

void ChunkPaster::OnTagged(std::size_t i) {
    const int type = m_records[i].type;
    if (!m_symbols || (type == kTypeTemk && !m_pOptions->tempo)) return;
    std::unique_ptr<CScoreElement> handle = HandleOf(type, m_score);
    if (!handle) return;
    const Record& r = m_records[i];
    int at = -1;
    // The handle receives everything from this record to the chunk's end, so it can read data that
    // follows the record. `at` starts at -1, so a call that succeeds without setting an offset is
    // also dropped.
    if (handle->PasteRecordImage(m_chunk.data() + r.at, m_end - r.at, &at) < 0 || at < 0) return;
    Inserted(at, TypeSize(type));
    if (type == kTypeText) {
        // For a text, the two bytes right behind its record in the chunk hold the style number of
        // the source. It is mapped to the target's style before it is set through a new handle at
        // the inserted offset.
        const int style = GetField(m_chunk.subspan(r.at + static_cast<std::size_t>(TypeSize(type)), 2), rec::U16(0));
        CTextElement(&m_score, 0, at).SetStyle(EmfClipMappedStyle(style));
    }
}

void ChunkPaster::OnLine(std::size_t i) {
    if (!m_symbols) return;
    const int type = m_records[i].type;
    std::unique_ptr<CElementGroup> group;
    if (type == kTypeAll8) group = std::make_unique<COttavaGroup>(&m_score, 0);
    else if (type == kTypePedd) group = std::make_unique<CPedalGroup>(CPedalGroup::CPedalGroupForScore(&m_score, 0));
    else group = std::make_unique<CSpannerGroup>(CSpannerGroup::CSpannerGroupForScore(&m_score, 0));
    const Record& r = m_records[i];
    const int consumed = group->PasteRecords(m_chunk.data() + r.at, m_end - r.at);
    // The partner records it took along are handled with it.
    for (std::size_t j = i + 1; consumed > 0 && j < m_records.size() && m_records[j].at < r.at + static_cast<std::size_t>(consumed); ++j) {
        m_records[j].handled = true;
    }
    std::vector<std::pair<int, int>> members;
    for (int n = 0; n < group->GetCount(); ++n) {
        // A negative offset is a member that has no record in the score, so there is nothing to
        // report for it.
        if (group->GetMemberOffset(n) >= 0) members.emplace_back(group->GetMemberOffset(n), group->GetMemberSize(n));
    }
    // The group's own member order need not be that of the stream; sorting the pairs by offset
    // reports the insertions from the lowest up.
    std::sort(members.begin(), members.end());
    for (const auto& [offset, size] : members) Inserted(offset, size);
}

}  // namespace lyr
