/*
 * Registers a command handler and a menu-state handler for the document's option items, and sets
 * the score's tempo. The options live in three places: plain ones are bits or a byte of the
 * settings block, playback options are asked of score playback with a copy in the settings, and
 * the measure offset lies in the score data. The handlers keep no state of their own but read the
 * current value on each call, so the menu marks follow changes made elsewhere. Code that touches
 * the score data selects the score's context first.
 */
#include "document/OptionCommands.h"

#include "document/EMFDoc.h"
#include "document/EditFrame.h"
#include "document/ScoreCommandIds.h"
#include "document/ScoreToolDialogs.h"
#include "document/UpdateHintRect.h"
#include "model/score/DocumentSettings.h"
#include "model/score/ScorePos.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/CmdUI.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/hooks/ScoreMidiHooks.h"

namespace lyr {

namespace {

using namespace docoption;

std::uint16_t Word(std::size_t at) { return DocumentSettings().Word(at); }
bool Bit(std::size_t at, std::uint16_t bit) { return (Word(at) & bit) != 0; }
// Reads the word, changes one bit and writes the whole word back, so that the options sharing the
// word survive. With word 0x05 and bit 0x04, switching off leaves 0x01.
void SetBit(std::size_t at, std::uint16_t bit, bool on) {
    DocumentSettings().SetWord(at, static_cast<std::uint16_t>(on ? Word(at) | bit : Word(at) & ~bit));
}

// The tempo lane in the high nibble of the controller display byte.
constexpr int kTempoLane = 0x20;

// Tuplet styles of the four Triplet Angle items.
constexpr std::uint16_t kTupletStyles[] = {0, 1, 2, 4};

// ---- Playback options: the live value is score playback's ----

struct PlaybackBit {
    // The option's number in the playback hook; bit is where its copy lies in the settings'
    // playback word.
    int kind;
    std::uint16_t bit;
};
constexpr PlaybackBit kLock{ScoreMidiHooks::kLockToTimeSignature, kLockToTimeSignature};
constexpr PlaybackBit kSwingOption{ScoreMidiHooks::kSwingPlayback, kSwing};
constexpr PlaybackBit kGrace{ScoreMidiHooks::kGraceNotesBeforeBeat, kGraceBeforeBeat};
constexpr PlaybackBit kTrills{ScoreMidiHooks::kTrillsUpward, kTrillsUp};

// The stored bit goes along as 1 or 0, but the hook's answer is what counts. Menu marks and
// toggles use this value instead of the stored bit.
int LiveValue(const PlaybackBit& option) {
    return ScoreMidiCalls().PlaybackOption(option.kind, Bit(kPlaybackWord, option.bit) ? 1 : 0);
}

// Changes the live option through the open score and then the stored copy. Without a score only
// the copy changes, so the choice is still recorded.
void SetPlayback(CEMFDoc& doc, const PlaybackBit& option, int value) {
    if (CEMFEditScore* score = doc.GetScore()) {
        score->SelectContext();
        ScoreMidiCalls().SetPlaybackOption(score->GetData(), option.kind, value);
    }
    SetBit(kPlaybackWord, option.bit, value != 0);
}

// ---- Measure numbering: the offset in the score data ----

bool MeasureOffset(CEMFDoc& doc, int& offset) {
    // False means there is no score or its data block is empty, and offset is then left as it was.
    // The offset is the number of the first measure less 1, so 0 numbers from 1.
    CEMFEditScore* score = doc.GetScore();
    if (!score) return false;
    score->SelectContext();
    const auto bytes = score->GetData().Bytes();
    if (bytes.empty()) return false;
    offset = fld::I16(bytes, layout::data::kMeasureOffset);
    return true;
}

// Does not test the score pointer: call it only after MeasureOffset has answered true for the same
// document.
void SetMeasureOffset(CEMFDoc& doc, int offset) {
    CEMFEditScore* score = doc.GetScore();
    score->SelectContext();
    fld::SetI16(score->GetData().Bytes(), layout::data::kMeasureOffset, static_cast<std::int16_t>(offset));
    doc.UpdateAllViews(nullptr, kHintRepaint);
}

// The handlers run long after this function has returned, so the position and bit are captured by
// value. The document is captured by reference and must outlive its handlers.
void MapToggle(CEMFDoc& doc, UINT id, std::size_t at, std::uint16_t bit, bool redraw) {
    doc.MapCommand(id, [&doc, at, bit, redraw] {
        SetBit(at, bit, !Bit(at, bit));
        if (redraw) doc.UpdateAllViews(nullptr, kHintRepaint);
    });
    doc.MapUpdate(id, [at, bit](CCmdUI& ui) { ui.SetCheck(Bit(at, bit) ? 1 : 0); });
}

// A pair of radio items over one bit: `setId` sets it, `clearId` clears it.
void MapBitPair(CEMFDoc& doc, UINT setId, UINT clearId, std::size_t at, std::uint16_t bit, bool redraw) {
    // Each item captures the bit value it stands for. The mark compares the stored bit with that
    // value, so exactly one item of the pair is marked.
    for (const UINT id : {setId, clearId}) {
        const bool on = id == setId;
        doc.MapCommand(id, [&doc, at, bit, on, redraw] {
            SetBit(at, bit, on);
            if (redraw) doc.UpdateAllViews(nullptr, kHintRepaint);
        });
        doc.MapUpdate(id, [at, bit, on](CCmdUI& ui) { ui.SetRadio(Bit(at, bit) == on); });
    }
}

}  // namespace

void CEMFDoc::ToggleLockToTimeSignature() {
    CEMFEditScore* score = GetScore();
    if (!score) return;
    // The cursor rows stand where they stood before the rendering moved them.
    CScorePosArray keep(score);
    // The new value is the opposite of the live one, not of the stored bit, which may differ from
    // it.
    SetPlayback(*this, kLock, LiveValue(kLock) ? 0 : 1);
}

// Stores the tempo as a signed 16-bit number in the score data, has playback rebuilt from it and
// redraws as much as needed. Unlike the options, this belongs to the score and marks the document
// modified. The hint of the caller is used only when the tempo lane is not showing.
void CEMFDoc::StoreTempo(int tempo, int hint) {
    CEMFEditScore* score = GetScore();
    if (!score) return;
    score->SelectContext();
    fld::SetI16(score->GetData().Bytes(), layout::data::kTempo, static_cast<std::int16_t>(tempo));
    // The field is written before these two calls, so that buffer and playback are brought up to
    // date with the new tempo.
    score->AttachTempoBuffer();
    ScoreMidiCalls().Rebuild(score->GetData(), 0, 256);
    SetModifiedFlag(true);
    const int display = ViewSettings().Byte(vovviewblock::kControllers);
    // Both nibbles count: 0x21 shows the tempo lane, while 0x20 has an empty low nibble and 0x31
    // another high one. The lane has to be refreshed before the views draw it.
    if ((display & 0x0F) != 0 && (display & 0xF0) == kTempoLane) {
        score->RefreshControllers(1);
        UpdateAllViews(nullptr, kHintEverything);
    } else if (hint == 0) {
        UpdateHintRect relayout(nullptr, 1, 1);
        UpdateAllViews(nullptr, kHintEverything, &relayout);
    } else {
        UpdateAllViews(nullptr, hint);
    }
}

void MapOptionCommands(CEMFDoc& doc) {
    MapToggle(doc, scorecmd::kOverlapNotes, kPlaybackWord, kOverlapNotes, false);
    MapToggle(doc, scorecmd::kOverlapAccidentals, kPlaybackWord, kOverlapAccidentals, false);
    MapToggle(doc, scorecmd::kAlignLyricsLeft, kPlaybackWord, kAlignLyricsLeft, false);
    MapToggle(doc, scorecmd::kAlignJoinedVoices, kPlaybackWord, kAlignJoinedVoices, false);
    MapToggle(doc, scorecmd::kBreakBarlines, kLayoutWord, kBreakBarlines, true);
    MapToggle(doc, scorecmd::kSoundOnInsert, kLayoutWord, kSoundOnInsert, false);
    MapBitPair(doc, scorecmd::kDynamicsSystem, scorecmd::kDynamicsStaff, kLayoutWord, docoption::kDynamicsSystem, false);
    MapBitPair(doc, scorecmd::kCrossStaffSolid, scorecmd::kCrossStaffDotted, kLayoutWord, kCrossStaffSolid, true);

    // Melisma: hint 0 also when nothing changed.
    for (const UINT id : {scorecmd::kMelismaDash, scorecmd::kMelismaUnderline}) {
        // These two items carry check marks instead of radio marks, so they do not go through
        // MapBitPair.
        const bool underline = id == scorecmd::kMelismaUnderline;
        doc.MapCommand(id, [&doc, underline] {
            SetBit(kPlaybackWord, kMelismaUnderline, underline);
            doc.UpdateAllViews(nullptr, kHintEverything);
        });
        doc.MapUpdate(id, [underline](CCmdUI& ui) {
            ui.SetCheck(Bit(kPlaybackWord, kMelismaUnderline) == underline ? 1 : 0);
        });
    }

    doc.MapCommandRange(scorecmd::kTupletStyleFirst, scorecmd::kTupletStyleLast, [&doc](UINT id) {
        // The item's place in the menu picks the style: the fourth item has index 3 and gives
        // style 4. The mask clears the old style first, as or-ing 1 onto 2 would give 3, which no
        // item stands for.
        const std::uint16_t style = kTupletStyles[id - scorecmd::kTupletStyleFirst];
        DocumentSettings().SetWord(kLayoutWord, static_cast<std::uint16_t>((Word(kLayoutWord) & ~kTupletStyleMask) | style));
        doc.UpdateAllViews(nullptr, kHintRepaint);
    });
    doc.MapUpdateRange(scorecmd::kTupletStyleFirst, scorecmd::kTupletStyleLast, [](CCmdUI& ui) {
        ui.SetRadio((Word(kLayoutWord) & kTupletStyleMask) == kTupletStyles[ui.m_nID - scorecmd::kTupletStyleFirst]);
    });

    doc.MapCommandRange(scorecmd::kStackingFirst, scorecmd::kStackingLast, [](UINT id) {
        // The byte holds the item's distance from the first id, so the ids must stay consecutive
        // and in this order.
        DocumentSettings().SetByte(kStackingByte, static_cast<std::uint8_t>(id - scorecmd::kStackingFirst));
    });
    doc.MapUpdateRange(scorecmd::kStackingFirst, scorecmd::kStackingLast, [](CCmdUI& ui) {
        ui.SetRadio(DocumentSettings().Byte(kStackingByte) + scorecmd::kStackingFirst == ui.m_nID);
    });

    // Lock to Time Signature is received by the score view (ToggleLockToTimeSignature).
    doc.MapUpdate(scorecmd::kLockToTimeSignature, [](CCmdUI& ui) { ui.SetCheck(LiveValue(kLock) ? 1 : 0); });
    doc.MapCommand(scorecmd::kSwing, [&doc] { SetPlayback(doc, kSwingOption, LiveValue(kSwingOption) ? 0 : 1); });
    doc.MapUpdate(scorecmd::kSwing, [](CCmdUI& ui) { ui.SetCheck(LiveValue(kSwingOption) ? 1 : 0); });
    for (const UINT id : {scorecmd::kGraceOnBeat, scorecmd::kGraceBeforeBeat}) {
        const int value = id == scorecmd::kGraceBeforeBeat ? 1 : 0;
        doc.MapCommand(id, [&doc, value] { SetPlayback(doc, kGrace, value); });
        // The live value is brought down to 0 or 1 before the comparison, so any non-zero answer
        // marks the item with value 1.
        doc.MapUpdate(id, [value](CCmdUI& ui) { ui.SetRadio((LiveValue(kGrace) != 0 ? 1 : 0) == value); });
    }
    for (const UINT id : {scorecmd::kTrillsUp, scorecmd::kTrillsDown}) {
        const int value = id == scorecmd::kTrillsUp ? 1 : 0;
        doc.MapCommand(id, [&doc, value] { SetPlayback(doc, kTrills, value); });
        doc.MapUpdate(id, [value](CCmdUI& ui) { ui.SetRadio((LiveValue(kTrills) != 0 ? 1 : 0) == value); });
    }

    doc.MapCommand(scorecmd::kNumberFirstMeasure, [&doc] {
        int offset = 0;
        // Works on the sign alone: offset 0 or 5 becomes -1, and a negative offset becomes 0. The
        // check mark uses the same test.
        if (MeasureOffset(doc, offset)) SetMeasureOffset(doc, offset >= 0 ? -1 : 0);
    });
    doc.MapUpdate(scorecmd::kNumberFirstMeasure, [&doc](CCmdUI& ui) {
        int offset = 0;
        if (MeasureOffset(doc, offset)) ui.SetCheck(offset >= 0 ? 1 : 0);
    });
    doc.MapCommand(scorecmd::kStartingMeasure, [&doc] {
        int offset = 0;
        if (!MeasureOffset(doc, offset)) return;
        // The dialog works with the measure number, the score with the offset: offset 0 is shown
        // as 1, and an entered 5 is stored as 4.
        int number = offset + 1;
        if (!ScoreToolDialog().StartingMeasure(number)) return;
        // A number outside the range is dropped without a message. The limits also keep the
        // offset, -10001 to 9999, within its 16-bit field.
        if (number < -10000 || number > 10000) return;
        SetMeasureOffset(doc, number - 1);
    });
}

}  // namespace lyr
