// The chord writers: a recognised stem becomes a chord of the score. The
// store's note calls make the chord, stem and note records on cursor row 0's
// staff (and the beam record of a beamed stem); the writers then fill in
// what recognition knows: boxes, steps, accidentals, other-staff bits, marks
// and beam geometry.

#include "recognition/notes/ChordWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "model/score/DocumentSettings.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/notes/StemStore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/StaffEditRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// The store's note calls act on cursor row 0 and leave their records current there.
// Notes a stem record holds; further heads of a chord go to another stem.
constexpr int kStemNoteLimit = 8;

std::span<std::uint8_t> Stream(ScoreData data) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, kEditRow);
    return block.size() > layout::staff::kStream ? block.subspan(layout::staff::kStream) : std::span<std::uint8_t>{};
}

// The record at `offset` when it has the given type; empty otherwise.
std::span<std::uint8_t> RecordOf(ScoreData data, int offset, int type) {
    const std::span<std::uint8_t> stream = Stream(data);
    if (offset < 0 || static_cast<std::size_t>(offset) + 8 > stream.size()) return {};
    const std::uint8_t* at = stream.data() + offset;
    const auto length = static_cast<std::size_t>(at[4]);
    if (length == 0 || static_cast<std::size_t>(offset) + length > stream.size()) return {};
    if (EmfRecordType(at) != type) return {};
    return stream.subspan(static_cast<std::size_t>(offset), length);
}

void Widen(RECT& acc, const RECT& box) {
    if (box.right <= box.left || box.bottom <= box.top) return;
    if (acc.right <= acc.left || acc.bottom <= acc.top) {
        acc = box;
        return;
    }
    acc.left = std::min(acc.left, box.left);
    acc.top = std::min(acc.top, box.top);
    acc.right = std::max(acc.right, box.right);
    acc.bottom = std::max(acc.bottom, box.bottom);
}

// A two-bit mark field: the first bit alone 2 (above), the second bit 3 (below).
int MarkField(std::uint32_t marks, std::uint32_t above, std::uint32_t below) {
    if (marks & below) return 3;
    return (marks & above) ? 2 : 0;
}

int Failed(int result) { return (result & 0x8000) != 0 || result == 0; }

// The id of the "beam" record in the stem group at `stem`; -1 without one.
int BeamIdOfStem(const EditStaff& s, int stem) {
    const int end = stem + EmfStemGroupLength(s.view.Stream(), stem);
    for (int at = s.view.NextRecord(stem); at > stem && at < end; at = s.view.NextRecord(at)) {
        if (s.TypeAt(at) == kTypeBeam) return s.Field(at, rec::beam::kBeamId);
    }
    return -1;
}

// The chord a stem of a beam was last written into, as it stood before the
// next stem of the beam was put: its offset, its whole group and the staff x
// of its stem on that beam.
struct BeamPartnerChord {
    int offset = -1;
    std::vector<std::uint8_t> group;
    int stemX = 0;
};

// The row's current chord (the one the last stem written made or joined)
// when one of its stems carries beam `beamId`. Its stem's x comes from the
// box recognition gave it: the stem offset word when heads stand on both
// sides, else the box's left edge for a stem down and its right edge for a
// stem up (heads stand right of a stem down and left of a stem up).
BeamPartnerChord FindBeamPartnerChord(ScoreData data, int beamId) {
    BeamPartnerChord partner;
    const EditStaff s = OpenEditStaff(data, kEditRow);
    const int chord = EmfCurChordOffset(data, kEditRow) & 0xFFFF;
    if (beamId < 0 || !s || s.TypeAt(chord) != kTypeVrte) return partner;
    const int end = chord + s.view.ElementLengthAt(chord);
    for (int at = s.view.NextRecord(chord); at > chord && at < end; at = s.view.NextRecord(at)) {
        if (s.TypeAt(at) != kTypeStem || BeamIdOfStem(s, at) != beamId) continue;
        const CShortRect box = s.BoxAt(at);
        const int word = s.Field(at, rec::hdr::kAnchor);
        const bool up = (s.Field(at, rec::stem::kStemBits) & rec::stem::kStemUp) != 0;
        partner.stemX = word != 0 ? box.left + word : (up ? box.right : box.left);
        partner.offset = chord;
        const std::span<const std::uint8_t> stream = s.view.Stream();
        partner.group.assign(stream.begin() + chord, stream.begin() + end);
        break;
    }
    return partner;
}

// Two stems of one beam are never one chord, however close their heads
// stand (a head crossed to the other staff next to one that stays). The note
// call joins a point on a chord's head column to that chord and lays the
// chord out again; when it joined the partner's chord, the stem group it
// made at `stem` goes into a chord of its own, a copy of the partner's chord
// record, after the partner's chord when its stem (`stemX`, staff x) stands
// right of the partner's stem, before it otherwise, and the partner's chord
// is put back as it stood. The row then stands on the new chord and stem.
// False when nothing moved.
bool SeparateFromBeamPartner(ScoreData data, const BeamPartnerChord& partner, int chord, int stem, int stemX) {
    if (partner.offset < 0 || chord != partner.offset) return false;
    const EditStaff s = OpenEditStaff(data, kEditRow);
    if (!s || s.TypeAt(chord) != kTypeVrte || s.TypeAt(stem) != kTypeStem) return false;
    const std::span<const std::uint8_t> old(partner.group);
    const int oldCount = GetField(old, rec::vrte::kStemCount);
    const int joined = chord + s.view.ElementLengthAt(chord);
    const int length = EmfStemGroupLength(s.view.Stream(), stem);
    // The put added the one stem group and changed the size of nothing else.
    if ((s.Field(chord, rec::vrte::kStemCount) & 0x0F) != (oldCount & 0x0F) + 1 || length <= 0 || stem <= chord ||
        stem + length > joined || joined - chord != static_cast<int>(old.size()) + length) {
        return false;
    }
    const int size = TypeSize(kTypeVrte);
    std::vector<std::uint8_t> record(old.begin(), old.begin() + size);
    SetField(std::span<std::uint8_t>(record), rec::vrte::kStemCount, (oldCount & 0xF0) | 1);
    const std::span<const std::uint8_t> stream = s.view.Stream();
    const std::vector<std::uint8_t> added(stream.begin() + stem, stream.begin() + stem + length);
    const bool after = stemX >= partner.stemX;
    std::vector<std::uint8_t> bytes;
    using Part = const std::vector<std::uint8_t>*;
    const std::array<Part, 3> order = after ? std::array<Part, 3>{&partner.group, &record, &added}
                                            : std::array<Part, 3>{&record, &added, &partner.group};
    for (Part part : order) {
        bytes.insert(bytes.end(), part->begin(), part->end());
    }

    CursorRow(data, kEditRow).SetCurrentRecord(joined);
    std::uint8_t* room = EmfReserveRecordSpace(data, kEditRow, size);
    if (!room) return false;
    std::copy(bytes.begin(), bytes.end(), room - (joined - chord));
    const int newChord = after ? chord + static_cast<int>(old.size()) : chord;
    CursorRow(data, kEditRow).SetCurrentRecord(newChord);
    EmfSetChordNote(data, kEditRow, newChord, newChord + size, 0);
    return true;
}

}  // namespace

std::span<std::uint8_t> NoteRowRecord(ScoreData data, int offset, int type) { return RecordOf(data, offset, type); }

int StepToStaffY(int step, int topY, int bottomY) {
    return static_cast<int>(bottomY - (bottomY - topY) * 0.125 * (step - 128) + 0.5);
}

int FindStemNote(ScoreData data, int stem, int step) {
    const std::span<std::uint8_t> stream = Stream(data);
    if (RecordOf(data, stem, kTypeStem).empty()) return -1;
    const int end = stem + EmfStemGroupLength(stream, stem);
    for (int at = stem; at < end;) {
        const std::span<std::uint8_t> note = RecordOf(data, at, kTypeNote);
        if (!note.empty() && GetField(note, rec::note::kStep) == (step & 0xFF)) return at;
        const int length = stream[static_cast<std::size_t>(at) + 4];
        if (length <= 0) break;
        at += length;
    }
    return -1;
}

void WriteNoteRecord(ScoreData data, int note, int otherStaff, int xc, const CLocNote& head, RECT& acc) {
    const std::span<std::uint8_t> record = RecordOf(data, note, kTypeNote);
    if (record.empty()) return;
    int placement = GetField(record, rec::note::kHead);
    if (otherStaff > 0) placement |= rec::note::kOnStaffBelow;
    if (otherStaff < 0) placement |= rec::note::kOnStaffAbove;
    SetField(record, rec::note::kHead, placement);
    SetField(record, rec::note::kStep, head.m_nStep & 0xFF);
    if (head.m_nSign != -1) {
        SetField(record, rec::note::kAccidental, head.m_nSign & 0xFF);
        // Chord layout reads the distance as a signed 16-bit value: all of it is kept.
        SetField(record, rec::note::kScaledValue, (xc - head.m_rcSign.left) & 0xFFFF);
        Widen(acc, head.m_rcSign);
    }
}

void WriteBeamRecord(ScoreData data, int stem, int beamId, const CLocStemPart& segment, const CStaveParams& params,
                     int t) {
    if (RecordOf(data, stem, kTypeStem).empty()) return;
    EmfSeekRecordAtOffset(data, kEditRow, stem);
    const int beam = EmfStemBeam(data, kEditRow) & 0xFFFF;
    if (beam == 0xFFFF) return;
    const std::span<std::uint8_t> record = RecordOf(data, beam, kTypeBeam);
    if (record.empty()) return;
    SetField(record, rec::beam::kBeamId, beamId & 0xFFFF);
    const int direction = segment.m_y1 <= segment.m_y2 ? 0x90 : 0xA0;  // falling or level : rising
    SetField(record, rec::beam::kValue, GetField(record, rec::beam::kValue) | direction);
    // The beam body lies below its traced edge for a positive thickness, above it for a negative one.
    const int top = std::min(segment.m_y1, segment.m_y2) + std::min(segment.m_nThick, 0);
    const int bottom = std::max(segment.m_y1, segment.m_y2) + std::max(segment.m_nThick, 0);
    CShortRect box{};
    box.Set(segment.m_x1, top, segment.m_x2, bottom);
    const CShortRect staff = ReadRect16(EmfCurrentStaffBlock(data, kEditRow), layout::staff::kRect);
    const std::int16_t origin[2] = {staff.left, staff.top};
    params.ToStaffRect16(&box, origin, t);
    WriteRect16(record, rec::hdr::kBoxOffset, box);
}

std::uint8_t* ExtendChordRecordBox(ScoreData data, int chord, const CShortRect& box) {
    const std::span<std::uint8_t> record = RecordOf(data, chord, kTypeVrte);
    if (record.empty()) return nullptr;
    CShortRect out = box;
    if ((GetField(record, rec::vrte::kStemCount) & 0x0F) != 1) {
        const CShortRect old = ReadRect16(record, rec::hdr::kBoxOffset);
        out.Set(std::min(old.left, box.left), std::min(old.top, box.top), std::max(old.right, box.right),
                std::max(old.bottom, box.bottom));
    }
    WriteRect16(record, rec::hdr::kBoxOffset, out);
    SetField(record, rec::hdr::kAnchor, 0);
    return record.data();
}

void CLocStem::WriteStemRecord(ScoreData data, int chord, int stem, const CShortRect& box, int word, int groupEnd,
                               RECT& acc) const {
    const std::span<std::uint8_t> record = RecordOf(data, stem, kTypeStem);
    const std::span<std::uint8_t> chordRecord = RecordOf(data, chord, kTypeVrte);
    if (record.empty() || chordRecord.empty()) return;
    WriteRect16(record, rec::hdr::kBoxOffset, box);
    SetField(record, rec::hdr::kAnchor, word);
    if (groupEnd) SetField(record, rec::stem::kFlagSide, GetField(record, rec::stem::kFlagSide) | 0x08);
    if (m_nDots > 0) acc.right = std::max<decltype(acc.right)>(acc.right, m_xDotsRight);

    const std::uint32_t marks = m_dwMarks;
    int fermataBow = MarkField(marks, 0x4, 0x8);
    if (marks & 0x1) {
        fermataBow |= 0x40;  // up bow
    } else if (marks & 0x2) {
        fermataBow |= 0x80;  // down bow
    }
    const int articulations = MarkField(marks, 0x40, 0x80) | MarkField(marks, 0x10, 0x20) << 2 |
                              MarkField(marks, 0x100, 0x200) << 4 | MarkField(marks, 0x400, 0x800) << 6;
    SetField(record, rec::stem::kFermataBow, GetField(record, rec::stem::kFermataBow) | fermataBow);
    SetField(record, rec::stem::kArticulations, GetField(record, rec::stem::kArticulations) | articulations);
    SetField(record, rec::stem::kStaccatoPlayback, DocumentSettings().GetDefaultStaccatoLength());
    SetField(record, rec::stem::kTenutoPlayback, DocumentSettings().GetDefaultTenutoValue());
    SetField(record, rec::stem::kFermataPlayback, DocumentSettings().GetDefaultFermataValue());
    SetField(record, rec::stem::kAccentPlayback, DocumentSettings().GetDefaultAccentValue());
    ExtendChordRecordBox(data, chord, box);
    Widen(acc, m_rcChord);
}

void CLocStem::WriteChord(ScoreData data, int row, CStaveParams& params, int otherStaff, int beamId, int groupEnd,
                          int stemEnd, const CLocStemPart* segment) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    if (block.empty() || m_nNotes <= 0 || !params.m_pStave) return;

    // 2 and 3: note kind, dots, stem flags, beam byte.
    int kind = 4 + m_nHooks;
    if (m_bAddedNotes) {
        kind = 2;
    } else if (!m_bFilled) {
        kind = 3;
    } else if (EndHasBeams(stemEnd)) {
        const CLocBeamEnd& end = m_ends[static_cast<std::size_t>(stemEnd)];
        kind = 4 + std::max(end.m_nBeamsLeft, end.m_nBeamsRight);
    }
    // A stem of its own with hooks draws its flags (an eighth without a beam
    // would otherwise look like a quarter); a beamed stem draws its beam.
    const int ownFlags = kind > 4 && !EndHasBeams(stemEnd) ? rec::stem::kOwnFlags : 0;
    const int stemBits =
        (IsUp() ? rec::stem::kStemUp : rec::stem::kStemDown) | (segment ? rec::stem::kBeamFollows : ownFlags);
    int beamByte = 0;
    if (segment && (stemEnd == 0 || stemEnd == 1)) {
        const CLocBeamEnd& end = m_ends[static_cast<std::size_t>(stemEnd)];
        beamByte = (end.m_nBeamsLeft & 0x0F) << 4 | (end.m_nBeamsRight & 0x0F);
    }

    // 4 and 5: the head at the stem's root goes first.
    SortNotes();
    const int n = std::min(m_nNotes, kNotesTaken);
    const int refIndex = IsUp() ? n - 1 : 0;
    const CLocNote& ref = *m_pSorted[static_cast<std::size_t>(refIndex)];
    const CShortRect staff = ReadRect16(block, layout::staff::kRect);
    const int x = (ref.m_rcHead.left + ref.m_rcHead.right) / 2;
    const int dots = std::clamp(m_nDots, 0, 3);
    const BeamPartnerChord partner = segment ? FindBeamPartnerChord(data, beamId) : BeamPartnerChord{};
    const int put = EmfPutNoteAtPoint(data, PackStaffPoint(x, StepToStaffY(ref.m_nStep, staff.top, staff.bottom)), kind,
                                      dots, stemBits, 1, beamByte, kPlaceByPitch, 0);
    m_bWritten = 1;
    if (Failed(put)) return;

    // 7 and 8: the staff's y offset at the stem and the chord's staff box.
    StaveSample lines{};
    lines.m_nX = (m_rcStem.left + 1 + m_rcStem.right) / 2;
    StaveLinesAtX(lines, *params.m_pStave);
    const int t = (staff.top + staff.bottom + 1 - lines.m_aY[0] - lines.m_aY[4]) / 2;
    RECT page{std::min(m_rcHeads.left, m_rcStem.left), std::min(m_rcHeads.top, m_rcStem.top),
              std::max(m_rcStem.right, m_rcHeads.right), std::max(m_rcHeads.bottom, m_rcStem.bottom)};
    if (m_nHooks > 0) page.right = std::max(page.right, m_rcHooks.right);
    CShortRect box{};
    box.FromRect(&page);
    const std::int16_t origin[2] = {staff.left, staff.top};
    params.ToStaffRect16(&box, origin, t);

    int chord = EmfCurChordOffset(data, kEditRow) & 0xFFFF;
    int stem = EmfCurStemOffset(data, kEditRow) & 0xFFFF;
    CShortRect stemBox{};
    stemBox.FromRect(&m_rcStem);
    params.ToStaffRect16(&stemBox, origin, t);
    if (SeparateFromBeamPartner(data, partner, chord, stem, (stemBox.left + stemBox.right) / 2)) {
        chord = EmfCurChordOffset(data, kEditRow) & 0xFFFF;
        stem = EmfCurStemOffset(data, kEditRow) & 0xFFFF;
    }
    if (segment && beamByte != 0) WriteBeamRecord(data, stem, beamId, *segment, params, t);

    // 10 and 11.
    int word = 0;
    if (m_rcHeads.left < m_rcStem.left && m_rcHeads.right > m_rcStem.right)
        word = (m_rcStem.left + m_rcStem.right) / 2 - m_rcHeads.left;
    const int groupEndFlag = beamByte != 0 && groupEnd != stemEnd ? 1 : 0;
    const int xc = (m_rcStem.left + m_rcStem.right) / 2;
    RECT acc{};
    WriteStemRecord(data, chord, stem, box, word, groupEndFlag, acc);
    WriteNoteRecord(data, FindStemNote(data, stem, ref.m_nStep), otherStaff ? otherStaff : ref.m_nOtherStaff, xc, ref,
                    acc);

    // 12: the other heads toward the free end of the stem. A stem holds
    // eight notes; the heads beyond go to a further stem of the same kind,
    // dots and direction in the same chord.
    const int dir = IsUp() ? -1 : 1;
    for (int i = refIndex + dir; i >= 0 && i < n; i += dir) {
        const CLocNote& head = *m_pSorted[static_cast<std::size_t>(i)];
        const std::int32_t point = PackStaffPoint(x, StepToStaffY(head.m_nStep, staff.top, staff.bottom));
        const std::span<std::uint8_t> stemRecord = RecordOf(data, stem, kTypeStem);
        const bool full = !stemRecord.empty() && (GetField(stemRecord, rec::stem::kStemBits) >> 4) >= kStemNoteLimit;
        const int other = otherStaff ? otherStaff : head.m_nOtherStaff;
        if (full) {
            if (Failed(EmfPutNoteAtPoint(data, point, kind, dots, stemBits & ~rec::stem::kBeamFollows, 1, 0,
                                         kPlaceByPitch, 0)))
                continue;
            chord = EmfCurChordOffset(data, kEditRow) & 0xFFFF;
            stem = EmfCurStemOffset(data, kEditRow) & 0xFFFF;
            WriteStemRecord(data, chord, stem, box, word, 0, acc);
        } else {
            if (Failed(EmfAddNoteAtPoint(data, point, 0))) continue;
            chord = EmfCurChordOffset(data, kEditRow) & 0xFFFF;
            stem = EmfCurStemOffset(data, kEditRow) & 0xFFFF;
        }
        WriteNoteRecord(data, FindStemNote(data, stem, head.m_nStep), other, xc, head, acc);
        if (other != 0 && !full) WriteStemRecord(data, chord, stem, box, word, groupEndFlag, acc);
    }
}

}  // namespace lyr
