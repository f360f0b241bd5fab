/*
 * Works on score tables through cursor rows: the scratch row for reading a source part's tables,
 * row 0 for changing the score being built. Seeks narrow from score part to page, system and
 * staff, and the loops over them run until a seek fails. The plan supplies where contents come
 * from, the voice order and the mapped instrument numbers, which are then written into every table
 * that repeats them. Row 0 is shared state, so a caller must seek again after most steps; only the
 * instrument write-back returns it to its score part.
 */
#include "structure/arranger/ScoreBuildSteps.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/VoiceTable.h"
#include "notation/layout/ChordLayout.h"
#include "platform/core/ByteFields.h"
#include "platform/core/MemBlock.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/TimeSignatures.h"
#include "store/parts/VoiceLayout.h"
#include "store/records/Rect16.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "structure/arranger/StructureDocuments.h"

namespace lyr {

using namespace layout;

// An inserted part has no document of its own, so a voice placed in it decides. The answer names
// that voice's source part, not the voice. With no usable source the score is null and both
// indices are -1.
PartSource SourceOf(const PlanPart& part) {
    if (part.sourceDocument && part.sourceDocument->Score())
        return {part.sourceDocument, part.sourceDocument->Score(), part.sourceScorePart, part.sourcePart};
    for (const PlanVoice& voice : part.voices) {
        if (voice.sourceDocument && voice.sourceDocument->Score())
            return {voice.sourceDocument, voice.sourceDocument->Score(), voice.sourceScorePart, voice.sourcePart};
    }
    return {};
}

// Leaves the scratch row on the score part, and the readers below go through that row at each
// call. Moving the row while this object is in use would make them read another table. The part
// count is tested last because it needs the seek to have succeeded.
SourcePartTables::SourcePartTables(CEMFScore& source, int scorePart, int part) : m_source(source), m_part(part) {
    source.SelectContext();
    const ScoreData data = source.GetData();
    EmfResetCursor(data, kScratchRow);
    m_found = scorePart >= 0 && part >= 0 && EmfSeekPart(data, kScratchRow, scorePart) != 0 &&
              part < CVoiceTable(source.GetRowVoiceTable(kScratchRow)).Count();
}

// The entry is read as a signed value, so a stored -1 stays distinct from the -2 for a part not
// found.
int SourcePartTables::PartInstrument() const {
    if (!m_found) return -2;
    return fld::I16(CVoiceTable(m_source.GetRowVoiceTable(kScratchRow)).NameRecord(m_part), partentry::kInstrument);
}

int SourcePartTables::VoiceInstrument(int voice) const {
    if (!m_found || voice < 0 || voice >= kVoicesPerPart) return -2;
    return CVoiceTable(m_source.GetRowVoiceTable(kScratchRow)).Staves().Instrument(m_part, voice);
}

// `changed` is set but not cleared here, so one flag can gather the result of several calls: 3 to
// 3 leaves it alone, 5 to 2 sets it, and a later 4 to 4 keeps it set.
int MapInstrument(const CInstrumentTable& to, const CInstrumentTable& from, int index, bool& changed) {
    int mapped = to.AddUnique(from, index);
    if (mapped < 0) {
        // A full table: an entry of the same key stands in, else the first.
        mapped = 0;
        // An empty entry has no key to compare, and index 0 stands.
        const std::span<const std::uint8_t> entry = from.EntryBytes(index);
        if (!entry.empty()) {
            const std::uint16_t key = fld::U16(entry, instruments::kStaffKind);
            for (int i = 0; i < to.Count(); ++i) {
                if (fld::U16(to.EntryBytes(i), instruments::kStaffKind) == key) {
                    mapped = i;
                    break;
                }
            }
        }
    }
    if (mapped != index) changed = true;
    return mapped;
}

// Voices are asked as well as parts, since a voice may come from another score than its part. A
// part from A with voices from A, B and A gives A, B.
std::vector<CEMFScore*> DistinctSources(const PlanDocument& document) {
    std::vector<CEMFScore*> sources;
    auto add = [&sources](CEMFScore* score) {
        if (score && std::find(sources.begin(), sources.end(), score) == sources.end()) sources.push_back(score);
    };
    for (const PlanScorePart& scorePart : document.scoreParts) {
        for (const PlanPart& part : scorePart.parts) {
            add(SourceOf(part).score);
            for (const PlanVoice& voice : part.voices) add(voice.sourceDocument ? voice.sourceDocument->Score() : nullptr);
        }
    }
    return sources;
}

// When either block is too short, nothing is copied and the target keeps all its settings.
void CopyScoreWideSettings(ScoreData target, ScoreData source) {
    const std::span<std::uint8_t> to = target.Bytes();
    const std::span<const std::uint8_t> from = source.Bytes();
    if (to.size() < data::kSize || from.size() < data::kSize) return;
    // Two neighbouring texts of kTitleSize bytes each go over in one copy.
    std::memcpy(to.data() + data::kTitle, from.data() + data::kTitle, 2 * data::kTitleSize);
    // The base tempo and the word after it.
    std::memcpy(to.data() + data::kTempo, from.data() + data::kTempo, data::kTempoUnit - data::kTempo);
    std::memcpy(to.data() + data::kFrame, from.data() + data::kFrame, frame::kSize);
    // The controller points live in a block of their own: the new score gets a copy.
    EmfFreeControllerBlock(target);
    MemBlock copy;
    const std::uint16_t size = fld::U16(from, data::kCtrlSize);
    // The handle, the locked entry and the size are written together, and only once the copy
    // exists. Taking over the source's handle instead would leave two scores owning one block.
    if (EmfDuplicateBlock(&copy, fld::Handle(from, data::kCtrlHandle), size) && copy) {
        copy.Lock();
        fld::SetHandle(to, data::kCtrlHandle, copy);
        fld::SetHandle(to, data::kCtrlLocked, copy);
        fld::SetU16(to, data::kCtrlSize, size);
    }
}

// Source voices 2, 0 give 2, 0, 1, 3. Inserted, out-of-range and repeated voices take no place, so
// 2, 2, 0 gives the same order; a voice entered twice would break the permutation.
VoiceOrder VoiceOrderOf(const PlanPart& part) {
    VoiceOrder order = kVoicesUnchanged;
    std::array<bool, kVoicesPerPart> taken{};
    std::size_t next = 0;
    for (const PlanVoice& voice : part.voices) {
        if (next >= order.size() || voice.sourceVoice < 0 || voice.sourceVoice >= kVoicesPerPart || taken[static_cast<std::size_t>(voice.sourceVoice)])
            continue;
        order[next++] = voice.sourceVoice;
        taken[static_cast<std::size_t>(voice.sourceVoice)] = true;
    }
    for (int v = 0; v < kVoicesPerPart && next < order.size(); ++v) {
        if (!taken[static_cast<std::size_t>(v)]) order[next++] = v;
    }
    return order;
}

// Row 0 must already stand on the score part, with its parts and voices in plan order: the values
// are matched by position in the plan, and the source indices are not looked at.
void ApplyMappedInstruments(CEMFScore& score, const PlanScorePart& node) {
    const ScoreData data = score.GetData();
    const CVoiceTable table(score.GetRowVoiceTable(kEditRow));
    const int count = std::min<int>(table.Count(), static_cast<int>(node.parts.size()));
    // Several staves may belong to one part, so each staff entry finds its plan part by number and
    // gets that part's voice instruments.
    auto voiceBytes = [&node, count](const CStaffTable& staves) {
        for (int i = 0; i < staves.Count(); ++i) {
            const int part = staves.PartNumber(i);
            if (part < 0 || part >= count) continue;
            const std::vector<PlanVoice>& voices = node.parts[static_cast<std::size_t>(part)].voices;
            const std::span<std::uint8_t> entry = staves.EntryBytes(i);
            for (std::size_t v = 0; v < voices.size() && v < kVoicesPerPart; ++v) {
                if (voices[v].newInstrument >= 0) entry[stafftable::kInstruments + v] = static_cast<std::uint8_t>(voices[v].newInstrument);
            }
        }
    };
    for (int k = 0; k < count; ++k) {
        const int mapped = node.parts[static_cast<std::size_t>(k)].newInstrument;
        if (mapped >= 0) fld::SetI16(table.NameRecord(k), partentry::kInstrument, static_cast<std::int16_t>(mapped));
    }
    // The part table has a staff table of its own besides those of the systems; both must carry
    // the same instruments.
    voiceBytes(table.Staves());
    // Every system of the score part, row 0 put back on the score part.
    const int scorePart = EmfCurPart(data, kEditRow);
    for (int page = 0; EmfSeekPage(data, kEditRow, page); ++page) {
        for (int system = 0; EmfSeekSystem(data, kEditRow, system); ++system) {
            voiceBytes(CStaffTable(EmfCurrentStaffTable(data, kEditRow)));
        }
    }
    // The walk has moved row 0. Only the score part is restored, not the page, system or staff it
    // stood on before.
    EmfResetCursor(data, kEditRow);
    EmfSeekPart(data, kEditRow, scorePart);
}

namespace {

// Row 0 on the first staff of the first system of score part `scorePart`.
bool OnOpeningStaff(ScoreData data, int scorePart) {
    // Each seek builds on the one before, so the first failure stops the chain. A score part
    // without a page, system or staff gives false.
    EmfResetCursor(data, kEditRow);
    return EmfSeekPart(data, kEditRow, scorePart) && EmfSeekPage(data, kEditRow, 0) && EmfSeekSystem(data, kEditRow, 0) &&
           EmfSeekStaff(data, kEditRow, 0);
}

}  // namespace

// The first pass reads every opening and picks the first that differs from kCommonTime; the second
// changes the score parts that disagree. Openings of kCommonTime, 3/4 and 6/8 make 3/4 the common
// one, and the first and third are changed.
void UnifyOpeningTimeSignatures(CEMFScore& score) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    EmfResetCursor(data, kEditRow);
    const int parts = EmfPartCount(data, kEditRow);
    int common = kCommonTime;
    std::vector<int> opening;
    for (int sp = 0; sp < parts; ++sp) {
        // A score part whose opening staff cannot be reached counts as kCommonTime, so `opening`
        // keeps one entry per score part.
        int time = kCommonTime;
        if (OnOpeningStaff(data, sp)) {
            CStaffScan scan;
            scan.Init(&score, kEditRow);
            time = scan.GetInitialTimeSig();
        }
        opening.push_back(time);
        if (common == kCommonTime) common = time;
    }
    if (common == kCommonTime) return;
    // The low byte holds the numerator and the bits above it the denominator: 0x0403 gives 3 and
    // 4.
    const int numerator = common & 0xFF, denominator = common >> 8;
    const MidiSyncOff sync;
    for (int sp = 0; sp < parts; ++sp) {
        if (opening[static_cast<std::size_t>(sp)] == common || !OnOpeningStaff(data, sp)) continue;
        const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, kEditRow);
        const CShortRect staff = ReadRect16(block, staff::kRect);
        const int middle = (staff.top + staff.bottom) / 2;
        // Record boxes are staff-relative; the opening clef and key stay in front.
        const StaffStreamView view(block);
        // Right edge of the clefs and keys passed so far. With edges at 18 and 30 the new
        // signature is aimed at staff.left + 31, just behind both.
        int behind = 0;
        for (int at = view.NextRecord(0); at >= 0; at = view.NextRecord(at)) {
            const int type = view.TypeAt(at);
            const CShortRect box = view.BoxAt(at);
            if (type == kTypeTmsg) {
                // The edit takes a point, so the middle of the old signature's box is turned from
                // staff-relative into page terms by adding staff.left. The loop ends after the
                // edit because the records it was walking have changed.
                EmfReplaceTimeSignatureAtPoint(data, PackStaffPoint(staff.left + (box.left + box.right) / 2, middle), numerator,
                                               denominator, 0);
                break;
            }
            if (type != kTypeClef && type != kTypeKysg) {
                EmfInsertTimeSignatureAtPoint(data, PackStaffPoint(staff.left + behind + 1, middle), numerator, denominator, 0);
                break;
            }
            behind = std::max<int>(behind, box.right);
        }
    }
}

// Does nothing when the score part does not exist. Row 0 is left where the last failed seek put
// it, so a caller must seek before using it again.
void RelayoutScorePartChords(CEMFScore& score, int scorePart) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    EmfResetCursor(data, kEditRow);
    if (!EmfSeekPart(data, kEditRow, scorePart)) return;
    for (int page = 0; EmfSeekPage(data, kEditRow, page); ++page) {
        for (int system = 0; EmfSeekSystem(data, kEditRow, system); ++system) {
            for (int staff = 0; EmfSeekStaff(data, kEditRow, staff); ++staff) RelayoutRowChords(&score, 1, 1, 0);
        }
    }
}

}  // namespace lyr
