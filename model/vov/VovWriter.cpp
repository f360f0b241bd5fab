// Writing a score as a ".vov" byte stream: the score data, then every score
// part, page, system and staff in block order through cursor row 3.

#include <algorithm>
#include <string>

#include "model/score/DeclaredStaffSizes.h"
#include "model/score/StaffTypeTable.h"
#include "model/vov/ChunkTag.h"
#include "model/vov/VovFile.h"
#include "model/vov/VovFormat.h"
#include "model/vov/VovRecordCodec.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/StaffWalk.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;

namespace {

// Room for what is not staves: score fields, tables, and the part, page and system fields.
constexpr std::size_t kTreeReserve = 64 * 1024;

// Walks the score tree from the top down and appends it to m_out. Part, Page, System and Staff
// work alike: seek the child in kScratchRow, check that its block is large enough, write its own
// fields, then a count word, then that many children (Staff has records instead). The fields carry
// no names in the stream, so their order is the format and must match what VovReader reads. A
// false from any level passes straight up through Write, and the caller then drops the bytes.
class VovWriter {
public:
    // Score and progress are held by reference and must outlive the writer. The score data is
    // taken once here, so whatever may change it, such as the measure numbering, has to be done
    // before construction. The plan may be null.
    VovWriter(CEMFScore& score, const DrumSegmentList* plan, ProgressScope& progress)
        : m_score(score), m_data(score.GetData()), m_pPlan(plan), m_progress(progress) {}

    bool Write();
    // The staves make up nearly all of a file, so their block sizes are reserved at once.
    void Reserve(std::size_t size) { m_out.Reserve(size); }
    std::vector<std::uint8_t> Take() { return m_out.Take(); }

private:
    void Words(std::span<std::uint8_t> bytes, std::size_t at, int count);
    void Frame(std::span<std::uint8_t> frame);
    void StaffTable(std::span<std::uint8_t> table);
    void Rect(std::span<std::uint8_t> bytes, std::size_t at) { Words(bytes, at, 4); }
    void Text(std::span<std::uint8_t> bytes, std::size_t at, std::size_t size) {
        m_out.Text(bytes.subspan(at, size));
    }

    bool ScoreFields();
    void TextStyles();
    void StaffTypes();
    void Instruments();
    void DrumPlan();
    bool ControllerData();
    void ChannelAllocation();
    bool Part(int index);
    bool Page(int index);
    bool System(int index);
    bool Staff(int index);
    bool Records(std::span<std::uint8_t> stream);

    CEMFScore& m_score;
    ScoreData m_data;
    const DrumSegmentList* m_pPlan;
    ProgressScope& m_progress;
    VovOut m_out;
};

// The position is a byte offset and the count is in words: at 2 with count 3 reads the words at
// bytes 2, 4 and 6.
void VovWriter::Words(std::span<std::uint8_t> bytes, std::size_t at, int count) {
    for (int i = 0; i < count; ++i) m_out.Word(fld::U16(bytes, at + 2 * static_cast<std::size_t>(i)));
}

// Starts at byte 2, so the frame's first word is not written.
void VovWriter::Frame(std::span<std::uint8_t> frame) { Words(frame, 2, vov::kFrameWords); }

// Shared by the part and the system, whose tables have the same layout. The count is read as
// signed and clamped, so 0xFFFF counts as -1 and gives no entries, and one above kMaxStaves gives
// kMaxStaves.
void VovWriter::StaffTable(std::span<std::uint8_t> table) {
    Words(table, stafftable::kLeftIndent, 3);
    const int count = std::clamp<int>(fld::I16(table, stafftable::kCount), 0, kMaxStaves);
    for (int i = 0; i < count; ++i) {
        const std::size_t entry = stafftable::Entry(i);
        m_out.Byte(table[entry + stafftable::kPartNumber]);
        m_out.Byte(table[entry + stafftable::kEntryNumber]);
        m_out.Byte(table[entry + stafftable::kStaffType]);
        m_out.Raw(table.subspan(entry + stafftable::kInstruments, 4));
        m_out.Word(fld::U16(table, entry + stafftable::kDistance));
        m_out.Word(vov::KindWord(fld::U16(table, entry + stafftable::kGroupFlags),
                                 table[entry + stafftable::kKindByte]));
    }
}

void VovWriter::TextStyles() {
    const CTextStyleLib& styles = m_score.TextStyles();
    m_out.Word(static_cast<std::uint16_t>(styles.GetSize()));
    for (int i = 0; i < styles.GetSize(); ++i) m_out.Raw(styles.GetAt(i).bytes);
}

void VovWriter::StaffTypes() {
    const CStaffTypeTable types(EmfStaffTypeTable(m_data));
    const int count = types.Count();
    m_out.Word(static_cast<std::uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        m_out.Word(static_cast<std::uint16_t>(types.Lines(i)));
        m_out.Word(static_cast<std::uint16_t>(types.Size(i)));
    }
}

void VovWriter::Instruments() {
    auto table = EmfInstrumentTable(m_data);
    const int count = std::clamp<int>(fld::I16(table, instruments::kCount), 0, instruments::kMaxEntries);
    // The clamped count is written, not the stored one, so that the number in the file agrees with
    // the entries that follow.
    m_out.Word(static_cast<std::uint16_t>(count));
    m_out.Word(fld::U16(table, instruments::kWord));
    for (int i = 0; i < count; ++i) {
        auto entry = table.subspan(instruments::Entry(i), instruments::kEntrySize);
        m_out.Word(vov::KindWord(fld::U16(entry, instruments::kOwnIndex), entry[instruments::kStaffKind]));
        Text(entry, instruments::kName, instruments::kNameSize);
        Text(entry, instruments::kAbbreviation, instruments::kAbbreviationSize);
        m_out.Word(fld::U16(entry, instruments::kProgram));
        m_out.Word(fld::U16(entry, instruments::kTransposition));
        m_out.Dword(fld::U32(entry, instruments::kColour));
    }
}

void VovWriter::DrumPlan() {
    // No plan is written like a plan without named segments: a zero count and nothing after it.
    if (!m_pPlan) {
        m_out.Word(0);
        return;
    }
    // The count goes out ahead of the entries, so CountStyled has to count exactly the segments
    // the loop below keeps, those with a name.
    m_out.Word(static_cast<std::uint16_t>(m_pPlan->CountStyled()));
    for (const DrumSegment& segment : m_pPlan->Entries()) {
        if (segment.name.empty()) continue;
        // The length must fit its word: a name of 70000 bytes is written as 65535 with its first
        // 65535 bytes. No closing zero is written, so the length alone marks the end.
        const std::size_t length = std::min<std::size_t>(segment.name.size(), 0xFFFF);
        m_out.Dword(static_cast<std::uint32_t>(segment.first));
        m_out.Dword(static_cast<std::uint32_t>(segment.last));
        m_out.Word(static_cast<std::uint16_t>(length));
        m_out.Raw(std::span(reinterpret_cast<const std::uint8_t*>(segment.name.data()), length));
    }
}

// A score without a controller block is normal and gives a zero size. Failure is reported just
// when a block exists but cannot be locked.
bool VovWriter::ControllerData() {
    auto d = m_data.Bytes();
    const MemBlock handle = fld::Handle(d, data::kCtrlHandle);
    if (!handle) {
        m_out.Word(0);
        return true;
    }
    const MemLock lock(handle);
    if (!lock) return false;
    // Never more than the block holds, whatever the size word says.
    const std::size_t size = std::min<std::size_t>(fld::U16(d, data::kCtrlSize), lock.Span().size());
    m_out.Word(static_cast<std::uint16_t>(size));
    m_out.Raw(lock.Span().first(size));
    return true;
}

void VovWriter::ChannelAllocation() {
    auto d = m_data.Bytes();
    const std::size_t at = data::kMidiState;
    m_out.Byte(d[at + midistate::kAllocPort]);
    m_out.Byte(d[at + midistate::kAllocChannel]);
    m_out.Word(fld::U16(d, at + midistate::kAllocStep));
    m_out.Byte(d[at + midistate::kSoloPort]);
    m_out.Byte(d[at + midistate::kSoloChannel]);
    m_out.Raw(d.subspan(at + midistate::kUseCounts, kMidiPorts * kMidiChannels));
    m_out.Raw(d.subspan(data::kPortBytes, portbytes::kCount));
    m_out.Byte(d[data::kPortBytes + portbytes::kExtra]);
}

bool VovWriter::ScoreFields() {
    auto d = m_data.Bytes();
    // This one test covers the fixed offsets read below and in ControllerData and
    // ChannelAllocation, which do not check the size again.
    if (d.size() < data::kSize) return false;
    StaffTypes();
    Instruments();
    DrumPlan();
    Frame(d.subspan(data::kFrame, frame::kSize));
    // The part count sits in the middle of the score fields, far ahead of the parts. Write asks
    // for it again to run its loop, so nothing between the two may add or remove a part.
    m_out.Word(static_cast<std::uint16_t>(EmfPartCount(m_data, kScratchRow)));
    Text(d, data::kTitle, data::kTitleSize);
    Text(d, data::kTitle2, data::kTitleSize);
    m_out.Word(fld::U16(d, data::kMeasureOffset));
    m_out.Word(fld::U16(d, data::kTempo));
    m_out.Word(fld::U16(d, data::kTempoUnit));
    if (!ControllerData()) return false;
    ChannelAllocation();
    return true;
}

// The version word tells the reader which fields to expect; a staff, for example, has its file
// word from 279 and its pool size from 266. A field added to or taken from the output therefore
// needs a new version and a matching branch in the reader.
bool VovWriter::Write() {
    m_out.Raw(vov::kMagic);
    m_out.Word(static_cast<std::uint16_t>(kVovVersion));
    TextStyles();
    if (!ScoreFields()) return false;
    const int parts = EmfPartCount(m_data, kScratchRow);
    for (int i = 0; i < parts; ++i) {
        if (!Part(i)) return false;
    }
    return true;
}

bool VovWriter::Part(int index) {
    if (EmfSeekPart(m_data, kScratchRow, index) == 0) return false;
    // The span is taken after the seek, since the row then stands on this part. All reads through
    // it come before the page loop, which moves the row's lower levels.
    auto p = CursorRow(m_data, kScratchRow).LevelBytes(kLevelPart);
    if (p.size() < part::kSize) return false;
    m_out.Raw(p.first(4));
    Frame(p.subspan(part::kFrame, frame::kSize));
    auto table = p.subspan(part::kStaffTable, stafftable::kSize);
    StaffTable(table);
    // Same count and clamp as in StaffTable, because the name entries have no count of their own
    // and are matched to the table entries written just before.
    const int entries = std::clamp<int>(fld::I16(table, stafftable::kCount), 0, kMaxStaves);
    for (int i = 0; i < entries; ++i) {
        auto entry = p.subspan(part::kNameEntries + static_cast<std::size_t>(i) * partentry::kSize, partentry::kSize);
        m_out.Word(fld::U16(entry, partentry::kInstrument));
        Text(entry, partentry::kName, partentry::kNameSize);
        Text(entry, partentry::kAbbreviation, partentry::kAbbreviationSize);
    }
    m_out.Raw(p.subspan(part::kVoiceEntries, vov::kVoiceEntriesSize));
    m_out.Word(fld::U16(p, part::kTitlePos));
    m_out.Byte(p[part::kShowFlags]);
    // Bit 7 is cleared after the limit is normalised, so the byte written lies between 0 and 127.
    m_out.Byte(vov::NormalisedPartLimit(p[part::kLimit]) & 0x7F);
    Text(p, part::kName, part::kNameSize);
    Text(p, part::kAbbreviation, part::kAbbreviationSize);
    const int pages = EmfPageCount(m_data, kScratchRow);
    m_out.Word(static_cast<std::uint16_t>(pages));
    for (int i = 0; i < pages; ++i) {
        if (!Page(i)) return false;
    }
    return true;
}

bool VovWriter::Page(int index) {
    if (EmfSeekPage(m_data, kScratchRow, index) == 0) return false;
    auto p = CursorRow(m_data, kScratchRow).LevelBytes(kLevelPage);
    if (p.size() < page::kSize) return false;
    m_out.Raw(p.first(2));
    Frame(p.subspan(page::kFrame, frame::kSize));
    Text(p, page::kImagePath, page::kImagePathSize);
    m_out.Word(fld::U16(p, page::kPageFlags));
    const int systems = EmfSystemCount(m_data, kScratchRow);
    m_out.Word(static_cast<std::uint16_t>(systems));
    for (int i = 0; i < systems; ++i) {
        if (!System(i)) return false;
    }
    return true;
}

bool VovWriter::System(int index) {
    if (EmfSeekSystem(m_data, kScratchRow, index) == 0) return false;
    auto s = CursorRow(m_data, kScratchRow).LevelBytes(kLevelSystem);
    if (s.size() < system::kSize) return false;
    m_out.Raw(s.first(2));
    StaffTable(s.subspan(system::kStaffTable, stafftable::kSize));
    Rect(s, system::kRect);
    const int staves = EmfStaffCount(m_data, kScratchRow);
    m_out.Word(static_cast<std::uint16_t>(staves));
    for (int i = 0; i < staves; ++i) {
        if (!Staff(i)) return false;
    }
    return true;
}

bool VovWriter::Staff(int index) {
    // One step for each staff, matching the range set in WriteScoreBytes. A false here stops the
    // whole save.
    if (!m_progress.StepIt()) return false;
    if (EmfSeekStaff(m_data, kScratchRow, index) == 0) return false;
    const CursorRow row(m_data, kScratchRow);
    auto block = row.LevelBytes(kLevelStaff);
    // The header fields, among them the used and pool sizes, may be read only once the block is
    // known to reach the start of the stream.
    if (block.size() < staff::kStream) return false;
    const std::size_t used = fld::U16(block, staff::kUsed);
    const std::size_t pool = fld::U16(block, staff::kPoolSize);
    // A damaged block is not saved: its fields would not describe its bytes.
    if (staff::kStream + used + pool > block.size()) return false;

    m_out.Raw(block.first(2));
    Rect(block, staff::kRect);
    for (std::size_t at : {staff::kFileWord, staff::kIdentityBase, staff::kIdentity}) m_out.Word(fld::U16(block, at));
    // A staff read at less than its file declared is saved with the declared
    // size again, and as many more free bytes.
    const std::uint16_t allocated = fld::U16(block, staff::kAllocated);
    // The larger size wins, so a block that has since grown past its declared size is saved at its
    // real one. The difference is added to the free bytes too, because the reader rejects a staff
    // whose free bytes are not the size less head, records and pool. With 4096 allocated, 100 free
    // and 32768 declared, the file gets 32768 and 28772.
    const std::uint16_t declared = std::max(allocated, m_score.DeclaredSizes().Of(row.Handle(kLevelStaff)));
    m_out.Word(declared);
    m_out.Word(static_cast<std::uint16_t>(fld::U16(block, staff::kFree) + (declared - allocated)));
    for (std::size_t at : {staff::kUsed, staff::kSendOffset, staff::kPoolSize}) m_out.Word(fld::U16(block, at));
    if (!Records(block.subspan(staff::kStream, used))) return false;
    // The pool lies at the very end of the block. The free bytes between the records and the pool
    // are counted in the head but not written.
    m_out.Raw(block.last(pool));
    return true;
}

// Steps through the stream by the length the codec returns for each record. An empty stream is
// fine and writes nothing.
bool VovWriter::Records(std::span<std::uint8_t> stream) {
    std::size_t offset = 0;
    while (offset < stream.size()) {
        bool unknown = false;
        const int length = WriteVovRecord(m_out, stream.subspan(offset), &unknown);
        // A length of zero would never move the offset on, so it ends the save just as a negative
        // one does.
        if (length <= 0) return false;
        // An unknown record does not stop the save: the user is warned, and the walk goes on
        // behind it.
        if (unknown) {
            ShowWarningMessage("Unknown chunk ('" + ChunkTagText(stream.subspan(offset)) + "') has been saved");
        }
        offset += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

// Returns 1 with the bytes in the output, or 0 with the output empty, since it is cleared first
// and filled only after a complete write.
int WriteScoreBytes(CEMFScore& score, const DrumSegmentList* plan, std::vector<std::uint8_t>& out) {
    out.clear();
    score.SelectContext();
    // The file holds every barline's number.
    EmfEnsureAllMeasureNumbers(score.GetData());
    if (score.ReleaseLevel(kScratchRow, kDepthScore) != kDepthScore) return 0;
    ScoreData data = score.GetData();
    if (!data || data.Bytes().size() < data::kSize) return 0;

    int staves = 0;
    std::size_t staffBytes = 0;
    // A first walk over the staves, before anything is written, gives both the progress range and
    // the room to reserve.
    ForEachStaff(data, [&](const StaffPlace&, MemBlock block) {
        ++staves;
        staffBytes += block.Size();
        return true;
    });
    ProgressScope progress("Saving VOV file, please wait...");
    progress.SetRange(0, staves);
    progress.SetStep(1);

    VovWriter writer(score, plan, progress);
    writer.Reserve(staffBytes + kTreeReserve);
    const bool written = writer.Write();
    // Done before the result is looked at, so the scratch row is reset after a failed or cancelled
    // save as well.
    EmfResetCursor(data, kScratchRow);
    if (!written) return 0;
    out = writer.Take();
    return 1;
}

}  // namespace lyr
