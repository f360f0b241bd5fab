/*
 * Chooses drawing colours in steps. Records and stems each start from the ink colour, take a voice
 * or instrument colour if the colour mode asks for one, and swap it for a hidden colour when hide
 * mode shows a hidden record. Both then go through Finish, whose later tests win over its earlier
 * ones. An offset without a record gives plain ink and skips all of this.
 */
#include "notation/edit/records/RecordColours.h"

#include <cstdint>
#include <optional>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/ViewSettings.h"
#include "model/vov/TagSets.h"
#include "notation/edit/records/Hiding.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/layout/DrawColours.h"
#include "notation/layout/StaffGeometry.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

using namespace vovviewblock;

constexpr int kVoiceMode = 1;
constexpr int kInstrumentMode = 2;

COLORREF ViewColour(int entry) { return ViewSettings().DWord(ColourAt(entry)); }
int ColourMode() { return ViewSettings().Word(kFlags) & kColourModeBits; }
bool ControllerDisplay() {
    // Only the low four bits count: 0x12 gives 2 and turns the display on, 0x11 gives 1 and does
    // not.
    const int mode = ViewSettings().Byte(kControllers) & 0x0F;
    return mode == 2 || mode == 3;
}

// The steps after the voice colour, the same for records and stems.
COLORREF Finish(CEMFScore& score, int row, std::uint32_t tag, const std::uint8_t* record, COLORREF colour,
                const CStaffGeometry* geometry) {
    if (IsFilteredTag(tag)) colour = StateColour(kFilteredColour, colour);
    // Greying comes before the selection step, so a selected record on another staff still gets
    // its selection colour, worked out from the grey.
    if ((ViewSettings().Word(kFlags) & kGreyOtherStaves) && geometry && geometry->m_bFirstRow == 0) {
        colour = kGreyedColour;
    }
    const bool selected = (record[5] & rec::hdr::kRecordSelected) != 0;
    // A selected system colours its records even where their own selected bit is clear.
    if (selected || HasFlag(LevelFlags(score, row, layout::kLevelSystem), kSystemSelected)) {
        colour = StateColour(kSelectedColour, colour);
    }
    if (ControllerDisplay()) colour = ViewColour(kAlternateColour);
    // On the scratch row this drops what was chosen so far, selection and controller colour
    // included; only the single-colour setting can still replace it.
    if (row == kScratchRow) colour = ViewColour(kInkColour);
    if (score.m_nSingleColour) colour = ViewColour(kAlternateColour);
    return colour;
}

bool IsHiddenShown(const std::uint8_t* record) {
    return HideModeOn() && (record[5] & rec::hdr::kRecordHidden) != 0;
}

COLORREF HiddenVoiceColour(int voice) {
    return voice == -1 ? ViewColour(kNoVoiceColour) : ViewColour(kHiddenVoiceColours + (voice & 3));
}

// The voice word of the records that carry one.
std::optional<int> RecordVoice(std::uint32_t tag, const std::uint8_t* record) {
    // The voice word stands at byte 20 or 24 depending on the tag. No value means that the record
    // has no such word, which differs from a stored -1, meaning no voice.
    const RecordBytes bytes = RecordSpanOf(record);
    if (tag == tag::kTril || tag == tag::kDyna || tag == tag::kTieb || tag == tag::kSlur) {
        return GetField(bytes, rec::S16(20));
    }
    if (tag == tag::kAll8 || tag == tag::kCres) return GetField(bytes, rec::S16(24));
    return std::nullopt;
}

}  // namespace

COLORREF GetVoiceColor(CEMFScore& score, int row, int voice, COLORREF fallback, int instrument) {
    const int mode = ColourMode();
    // The test for -1 must come first, as -1 & 3 is 3 and would pick the last voice's colour. The
    // mask keeps the index within four entries: voice 5 uses entry 1.
    if (mode == kVoiceMode) return voice == -1 ? ViewColour(kNoVoiceColour) : ViewColour(kVoiceColours + (voice & 3));
    if (mode != kInstrumentMode) return fallback;
    if (voice == -1) return ViewColour(kNoVoiceColour);
    score.SelectContext();
    const ScoreData data = score.GetData();
    // An instrument given by the caller skips this lookup. Without a staff table the colour of
    // instrument 0 is used.
    if (instrument == -1) {
        const CStaffTable table(EmfCurrentStaffTable(data, row));
        instrument = table ? table.Instrument(EmfCurStaff(data, row), voice & 3) : 0;
    }
    return CInstrumentTable(EmfInstrumentTable(data)).Colour(instrument);
}

COLORREF GetRecordColor(CEMFScore& score, int row, int offset, const CStaffGeometry* geometry) {
    const COLORREF normal = ViewColour(kInkColour);
    const std::uint8_t* record = CScoreElement(&score, row, offset).GetData();
    if (!record) return normal;
    const std::uint32_t tag = RecordTag(record);
    COLORREF colour = normal;
    const std::optional<int> voice = RecordVoice(tag, record);
    if (voice) colour = GetVoiceColor(score, row, *voice, normal, -1);
    if (IsHiddenShown(record)) {
        // In voice mode a hidden slur of voice 2 takes the third hidden voice colour; with colour
        // mode 0, or for a record without a voice word, the common hidden colour is used.
        colour = !voice || ColourMode() == 0 ? ViewColour(kHiddenColour) : HiddenVoiceColour(*voice);
    }
    return Finish(score, row, tag, record, colour, geometry);
}

COLORREF GetStemColor(CEMFScore& score, int row, int offset, const CStaffGeometry* geometry) {
    const COLORREF normal = ViewColour(kInkColour);
    const std::uint8_t* record = CScoreElement(&score, row, offset).GetData();
    if (!record) return normal;
    const int voice = StemVoice(RecordSpanOf(record));
    COLORREF colour = GetVoiceColor(score, row, voice, normal, -1);
    if (IsHiddenShown(record)) {
        const int mode = ColourMode();
        colour = mode == kVoiceMode || mode == kInstrumentMode ? ViewColour(kHiddenVoiceColours + (voice & 3))
                                                                : ViewColour(kHiddenColour);
    }
    // The tag is fixed here, so the filter step judges the record as a stem without reading its
    // tag.
    return Finish(score, row, tag::kStem, record, colour, geometry);
}

}  // namespace lyr
