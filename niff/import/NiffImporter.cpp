// The import job: the file read and checked, its limits, the instruments and
// titles of its parts and INFO texts, text styles for its fonts, the new
// score part, and the finishing steps (history, MIDI channels, rendering).
#include "niff/import/NiffImporter.h"

#include <algorithm>
#include <new>

#include "model/score/DocumentOptions.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/TextStyleLib.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/parts/VoiceChannels.h"
#include "store/undo/UndoRing.h"

namespace lyr {

namespace {

// CheckLimits accepts 1 to 64 pages; a file of 65 is turned away before the score is touched.
constexpr int kMaxFilePages = 64;
constexpr int kConvertingFlag = 0x10;  // the score part's second flag byte while the file converts
constexpr std::size_t kInfoTitleSize = 47;
// What the score document passes in place of a row for a whole new rendering
// (tempo and drum track included), as it does after building a new score.
constexpr int kWholeRendering = 1;

// The Overlap Notes option on for the conversion; put back on every way out.
class OverlapNotesOn {
public:
    // The whole option word is kept, not just the one bit, so the destructor puts back exactly
    // what stood here, whether or not Overlap Notes was already on.
    OverlapNotesOn() : m_previous(DocumentSettings().Word(docoption::kPlaybackWord)) {
        DocumentSettings().SetWord(docoption::kPlaybackWord,
                                   static_cast<std::uint16_t>(m_previous | docoption::kOverlapNotes));
    }
    ~OverlapNotesOn() { DocumentSettings().SetWord(docoption::kPlaybackWord, m_previous); }
    OverlapNotesOn(const OverlapNotesOn&) = delete;
    OverlapNotesOn& operator=(const OverlapNotesOn&) = delete;

private:
    std::uint16_t m_previous;
};

// An INFO text: its data up to the first NUL.
std::string InfoText(const NiffChunk& chunk) {
    // Data without a NUL is taken whole, because find then returns the end of the data.
    const auto end = std::find(chunk.data.begin(), chunk.data.end(), std::uint8_t{0});
    return std::string(chunk.data.begin(), end);
}

}  // namespace

// Adding den / 2 before the division rounds to the nearest unit: at 300/600 a value of 5 gives
// (1500 + 300) / 600 = 3. The result is held to half the int range so that two scaled values can
// still be added, as the rectangle version does, without overflow. A den of zero or less leaves
// the value unscaled.
int NiffZoom::Scale(std::int64_t value) const {
    const std::int64_t scaled = den > 0 ? (value * num + den / 2) / den : value;
    return static_cast<int>(std::clamp<std::int64_t>(scaled, INT32_MIN / 2, INT32_MAX / 2));
}

// Width and height are scaled as lengths, not as the difference of two rounded edges, so equal
// staves keep equal heights wherever they stand. At 300/600 an edge pair 1 and 4 gives left 1,
// width (900 + 300) / 600 = 2 and right 3; scaling the 4 directly would give 2 and a width of 1.
// The subtraction is done in 64 bits so that far apart edges do not overflow.
RECT NiffZoom::Scale(const NiffRect& rect) const {
    RECT out{};
    out.left = Scale(rect.left);
    out.top = Scale(rect.top);
    out.right = out.left + Scale(std::int64_t{rect.right} - rect.left);
    out.bottom = out.top + Scale(std::int64_t{rect.bottom} - rect.top);
    return out;
}

CNiffImporter::CNiffImporter(CEMFScore& score) : m_score(score) {}

bool CNiffImporter::Import(const std::string& path, NiffFileInfo* info) {
    m_path = path;
    try {
        // Running out of memory is turned into a reported result for the reading step alone; Run
        // stands outside this try.
        if (!m_reader.Open(path)) return false;
    } catch (const std::bad_alloc&) {
        return NiffReportResult(kNiffNoMemory, path);
    }
    return Run(info);
}

bool CNiffImporter::ImportBytes(std::vector<std::uint8_t> bytes, const std::string& path, NiffFileInfo* info) {
    m_path = path;
    if (!m_reader.OpenBytes(std::move(bytes), path)) return false;
    return Run(info);
}

// CheckLimits comes first because it only reads, so a refused file leaves the score as it was.
// ImportParts has to precede SetTitleFlags, which looks at the titles it sets, and ImportFonts has
// to precede Convert so that the font map is filled when the content is read.
bool CNiffImporter::Run(NiffFileInfo* info) {
    if (!CheckLimits()) return false;
    ImportParts();
    const ScoreData data = m_score.GetData();
    bool converted = false;
    {
        // The edits below do not render MIDI one by one.
        MidiSyncOff quiet;
        // The count before the append is the index of the part about to be added; it is used below
        // to find that part again after the conversion has moved the cursor.
        m_scorePart = m_score.GetPartCount(kEditRow);
        if (!m_score.AppendPart(nullptr, nullptr)) return false;
        SetTitleFlags();
        const auto partBlock = m_score.GetRowPartBlock(kEditRow);
        if (partBlock.size() > layout::part::kTemplateByte) partBlock[layout::part::kTemplateByte] |= kConvertingFlag;
        ImportFonts();
        // Declared after `quiet`, so the option is restored first and MIDI syncing resumes second,
        // both before the rendering is rebuilt below.
        OverlapNotesOn overlap;
        converted = Convert();
    }
    if (converted) {
        // The import is where the score's history starts.
        const ScoreHeader header = m_score.GetHeader();
        EmfUndoRingDiscardOldest(header);
        EmfUndoRingDiscardOldest(header);
        EmfTakeUndoBaseline(header);
        // Channels are assigned before the rebuild so that the one full rendering is made with
        // them.
        EmfAssignMidiChannels(data);
        ScoreMidiCalls().Rebuild(data, kWholeRendering, layout::kDepthStaff);
    }
    // Reached whether or not Convert succeeded, so the converting flag is cleared in both cases.
    // The row is released to score level and the part sought anew, since the conversion leaves the
    // row somewhere inside the part.
    m_score.ReleaseLevel(kEditRow, layout::kDepthScore);
    if (m_score.SeekPart(kEditRow, m_scorePart)) {
        const auto partBlock = m_score.GetRowPartBlock(kEditRow);
        if (partBlock.size() > layout::part::kTemplateByte) {
            partBlock[layout::part::kTemplateByte] = static_cast<std::uint8_t>(partBlock[layout::part::kTemplateByte] & ~kConvertingFlag);
        }
    }
    // On failure the caller's summary is left untouched.
    if (converted && info) m_reader.FillFileInfo(*info);
    return converted;
}

// `fits` is part of each loop's condition, so the first value out of range ends all three loops
// and the user sees one message. The later walk leans on this: with at least one system on each
// page, GetPageMargins has a rectangle to measure, and StaffType can look for five-line types
// alone.
bool CNiffImporter::CheckLimits() const {
    const int pages = m_reader.GetPageCount();
    bool fits = pages >= 1 && pages <= kMaxFilePages;
    for (int page = 0; fits && page < pages; ++page) {
        const int systems = m_reader.GetSystemCountOfPage(page);
        fits = systems >= 1 && systems <= layout::kMaxSystems;
        for (int system = 0; fits && system < systems; ++system) {
            const int staves = m_reader.GetStaffCountOfSystem(page, system);
            fits = staves >= 1 && staves <= layout::kMaxStaves;
            for (int staff = 0; fits && staff < staves; ++staff) fits = m_reader.GetStaffLines(page, system, staff) == 5;
        }
    }
    if (!fits) EngineMessageBox(kNiffLimitsMessage, kCaptionMessage, MsgIcon::Information);
    return fits;
}

void CNiffImporter::ImportParts() {
    const CInstrumentTable instruments(m_score.GetInstrumentTable());
    const bool wide = m_reader.WideOffsets();
    // The abbreviation's offset follows the name's, which starts at byte 2, so it lies at 2 + 2 =
    // 4 with narrow offsets and 2 + 4 = 6 with wide ones. Two such offsets come before the
    // transposition, which moves it by four bytes, from 9 to 13.
    const std::size_t abbreviationAt = wide ? 6 : 4;
    const std::size_t transposeAt = wide ? 13 : 9;
    for (const NiffChunk& part : m_reader.Parts()) {
        const int index = instruments.Add();
        if (index < 0) continue;  // a full table: the staves keep what they name
        const auto entry = instruments.EntryBytes(index);
        namespace in = layout::instruments;
        StoreFixedText(entry.subspan(in::kName, in::kNameSize), m_reader.GetString(m_reader.StringOffsetAt(part, 2)));
        StoreFixedText(entry.subspan(in::kAbbreviation, in::kAbbreviationSize),
                       m_reader.GetString(m_reader.StringOffsetAt(part, abbreviationAt)));
        fld::SetI16(entry, in::kTransposition, part.I8(transposeAt).value_or(0));
        const int id = part.I16(0).value_or(-1);
        // A repeated ID still gets its own table entry, but staves that name the ID reach the
        // first one. A part without a readable ID goes in under -1, which InstrumentOfPart never
        // looks up.
        m_instrumentOfPart.emplace(id, index);  // the first part of an ID wins
    }
    const NiffChunk texts = m_reader.InfoList();
    // Texts are taken in file order, so a later INAM or IART replaces an earlier one; a file
    // without them leaves the score's title or subtitle alone.
    for (NiffChunk text = m_reader.NextChild(texts); text; text = m_reader.NextChild(texts, text)) {
        if (text.id == NiffId("INAM")) m_score.SetTitle(InfoText(text).substr(0, kInfoTitleSize));
        if (text.id == NiffId("IART")) m_score.SetSubtitle(InfoText(text).substr(0, kInfoTitleSize));
    }
    const auto scoreFrame = m_score.GetData().Bytes().subspan(layout::data::kFrame, layout::frame::kSize);
    // Only the set mark is written here. The resolution is left as it stands, and while it reads 0
    // OpenPage copies a page's frame over this one.
    fld::SetU16(scoreFrame, layout::frame::kSet, 1);
}

void CNiffImporter::SetTitleFlags() {
    const auto partBlock = m_score.GetRowPartBlock(kEditRow);
    if (partBlock.size() < layout::part::kSize) return;
    partBlock[layout::part::kFlags] = 1;
    // Bit 0 shows the title and bit 1 the subtitle: both present give 3, a subtitle alone gives 2.
    partBlock[layout::part::kShowFlags] =
        static_cast<std::uint8_t>((m_score.GetTitle().empty() ? 0 : 1) | (m_score.GetSubtitle().empty() ? 0 : 2));
}

void CNiffImporter::ImportFonts() {
    const std::vector<NiffChunk>& fonts = m_reader.Fonts();
    // The map runs parallel to the file's font list, so a font's position in the file is its index
    // here.
    m_fontMap.assign(fonts.size(), -1);
    const bool wide = m_reader.WideOffsets();
    CTextStyleLib& styles = m_score.TextStyles();
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const NiffChunk& font = fonts[i];
        const std::string name = m_reader.GetString(m_reader.StringOffsetAt(font, 0));
        const std::size_t after = wide ? 4 : 2;
        const int size = font.I16(after).value_or(0);
        const int style = font.U8(wide ? 10 : 8).value_or(0);
        // A size of 240 gives -12, and 250 gives -12.5, which the cast cuts to -12. A missing size
        // gives 0.
        const int height = static_cast<int>(size * -0.05);  // twentieths of a point, toward zero
        const bool bold = (style & 1) != 0, italic = (style & 2) != 0, underline = (style & 4) != 0;
        int found = -1;
        // The first style that agrees in height, weight, slant, underline and face is reused.
        // Weight counts as bold at exactly 700, so a style of weight 600 can match a font that is
        // not bold. The size is read anew for each font, so styles added for earlier fonts are
        // searched too.
        for (int s = 0; s < styles.GetSize() && found < 0; ++s) {
            const TextStyle& candidate = styles.GetAt(s);
            if (candidate.Height() == height && (candidate.Weight() == 700) == bold && candidate.Italic() == italic &&
                (candidate.bytes[TextStyle::kUnderline] != 0) == underline && candidate.FaceName() == name) {
                found = s;
            }
        }
        if (found < 0) {
            TextStyle added;
            added.SetName(name.substr(0, TextStyle::kNameSize - 1));
            added.SetHeight(height);
            added.bytes[TextStyle::kCharSet] = 1;
            if (bold) added.SetWeight(700);
            added.SetItalic(italic);
            added.bytes[TextStyle::kUnderline] = underline ? 1 : 0;
            added.SetFaceName(name.substr(0, TextStyle::kFaceNameSize - 1));
            found = styles.Add(added);
        }
        m_fontMap[i] = found;
    }
}

}  // namespace lyr
