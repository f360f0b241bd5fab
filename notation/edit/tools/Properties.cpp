// The Properties click: the value dialog of the spanner or mark under the
// mouse, applied to it or to every one of its kind, with the remembered
// defaults of the document settings kept or reset.

#include <optional>

#include "model/elements/ElementGroups.h"
#include "model/elements/RecordAccess.h"
#include "model/score/DocumentSettings.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/tools/SymbolTools.h"
#include "notation/edit/tools/ToolDialogs.h"
#include "store/edits/MarksAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

// Until another set of dialogs is put into the slot, callers get the base ToolDialogs. The slot
// holds the address of that object, so it is declared second.
HookSlot<ToolDialogs>& ToolDialogsSlot() {
    static ToolDialogs cancelled;
    static HookSlot<ToolDialogs> slot(&cancelled);
    return slot;
}

namespace {

// Document settings that keep the remembered values.
constexpr std::size_t kHairpinBytes = 49;    // crescendo start, end, decrescendo end, start
// Bytes 53 to 56 hold crescendo start, crescendo end, decrescendo end and decrescendo start.
constexpr std::size_t kCrescendoBytes = 53;  // the same order for the text lines
constexpr std::size_t kAccelerandoWords = 90, kDecelerandoWords = 94, kRitenutoWords = 100;
// A line's two values sit at different places: the start value at byte 22 of its first record, the
// end value at byte 16 of its last.
constexpr int kLineStartWord = 22, kLineEndWord = 16;
constexpr int kSlowing = 0x08, kCrescendoBit = 0x01;

// Words are stored low byte first and read as unsigned, so bytes 0x90 and 0x01 give 400. The
// caller must know the record reaches one byte past `at`.
int Word(RecordBytes r, int at) { return r[static_cast<std::size_t>(at)] | (r[static_cast<std::size_t>(at) + 1] << 8); }
void PutWord(RecordSpan r, int at, int v) {
    r[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v & 0xFF);
    r[static_cast<std::size_t>(at) + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// Where a kind's remembered pair lives: two bytes or two words of the
// document settings, read from `first` towards `second`.
struct Remembered {
    // `second` may lie below `first`, as it does for decrescendos, whose end value is stored
    // before the start value.
    std::size_t first = 0, second = 0;
    bool words = false;
    int Get(std::size_t at) const { return words ? DocumentSettings().Word(at) : DocumentSettings().Byte(at); }
    void Set(std::size_t at, int v) const {
        if (words) {
            DocumentSettings().SetWord(at, static_cast<std::uint16_t>(v));
        } else {
            DocumentSettings().SetByte(at, static_cast<std::uint8_t>(v));
        }
    }
};

// One element's dialog: its texts, its values and how they are kept.
struct Editable {
    SpannerValues values;
    Remembered remembered;
    // A single element has one value, kept in the end fields; its start value is neither loaded
    // nor remembered.
    bool single = false;
    int start = -1, end = -1;  // the element's records on row 0
    // The tag steers loading, remembering and applying alike, so a hairpin clicked at its end is
    // filed under kDyna too.
    std::uint32_t tag = 0;
    // Tells variants with the same tag apart, such as crescendo from decrescendo, and is the index
    // for tempo and dynamic defaults.
    int kind = 0;
};

// Reads the clicked element into the dialog's terms: current values, limits, factory values and
// remembered defaults. An unpaired line or a tag with no value dialog gives nullopt.
std::optional<Editable> EditableAt(CEMFEditScore& score, int offset) {
    Editable e;
    e.tag = RowTag(score, 0, offset);
    e.start = offset;
    SpannerValues& v = e.values;
    const RecordBytes record = RowRecord(score, 0, offset);
    const auto pairOf = [&](std::uint32_t tag) {
        CSpannerGroup group(tag, &score, 0, offset);
        // A line needs both its ends, since each holds one of the values. Any other member count
        // gives up.
        if (group.CollectMembers() != 2) return false;
        e.start = group.GetMemberOffset(0);
        e.end = group.GetMemberOffset(1);
        return true;
    };
    if (e.tag == tag::kDyna || e.tag == tag::kDynEnd) {
        const std::int32_t span = EmfFindMarkSpan(score.GetData(), MarkAtOffset(offset), kTypeDyna);
        if (span == -1) return std::nullopt;
        // The span packs the start offset in the low word and the end offset in the high word;
        // 0x00800040 means records at 0x40 and 0x80.
        e.start = static_cast<std::int16_t>(span & 0xFFFF);
        e.end = static_cast<std::int16_t>((span >> 16) & 0xFFFF);
        // The direction is read from the start record, because the click may have landed on the
        // end record.
        const bool crescendo = RowRecord(score, 0, e.start)[18] & kCrescendoBit;
        v.title = "Hairpin Properties";
        v.startLabel = "Start:";
        v.endLabel = "Ending:";
        v.low = 10, v.high = 127;
        v.question = "Apply this velocity range to all Hairpins?";
        v.start = RowRecord(score, 0, e.start)[19];
        v.end = RowRecord(score, 0, e.end)[19];
        // A crescendo uses bytes 49 and 50, a decrescendo 52 and 51, following the order in the
        // settings.
        e.remembered = crescendo ? Remembered{kHairpinBytes, kHairpinBytes + 1} : Remembered{kHairpinBytes + 3, kHairpinBytes + 2};
        v.factoryStart = crescendo ? 50 : 105, v.factoryEnd = crescendo ? 105 : 50;
        // The coupling keeps the louder end from falling below the softer one while the sliders
        // move.
        v.coupling = crescendo ? SliderCoupling::EndNotBelowStart : SliderCoupling::StartNotBelowEnd;
        e.kind = crescendo ? 1 : 0;
        e.tag = tag::kDyna;
    } else if (e.tag == tag::kCres || e.tag == tag::kAcct || e.tag == tag::kRitt) {
        if (!pairOf(e.tag)) return std::nullopt;
        const RecordBytes begin = RowRecord(score, 0, e.start);
        const int bits = begin[kLineKindWord];
        v.start = Word(begin, kLineStartWord);
        v.end = Word(RowRecord(score, 0, e.end), kLineEndWord);
        v.startLabel = e.tag == tag::kCres ? "Start:" : "Start (in %):";
        v.endLabel = e.tag == tag::kCres ? "Ending:" : "Ending (in %):";
        if (e.tag == tag::kCres) {
            const bool crescendo = bits & kCrescendoBit;
            v.title = crescendo ? "Crescendo Properties" : "Decrescendo Properties";
            v.question = crescendo ? "Apply this velocity range to all crescendos?"
                                   : "Apply this velocity range to all decrescendos?";
            v.low = 10, v.high = 127;
            e.remembered = crescendo ? Remembered{kCrescendoBytes, kCrescendoBytes + 1}
                                     : Remembered{kCrescendoBytes + 3, kCrescendoBytes + 2};
            v.factoryStart = crescendo ? 50 : 105, v.factoryEnd = crescendo ? 105 : 50;
            v.coupling = crescendo ? SliderCoupling::EndNotBelowStart : SliderCoupling::StartNotBelowEnd;
            e.kind = crescendo ? 1 : 0;
        } else {
            // Accelerando and decelerando share one tag and differ by bit 0x08, while a ritenuto
            // counts as slowing whatever its bits.
            const bool slowing = e.tag == tag::kRitt || (bits & kSlowing);
            v.title = e.tag == tag::kRitt ? "Ritenuto Properties"
                      : slowing           ? "Descelerando Properties"
                                          : "Accelerando Properties";
            v.question = "Apply this tempo range to all tempo markings of this type? ";
            // 100 percent is the shared border: slowing runs from 35 to 100, speeding up from 100
            // to 400.
            v.low = slowing ? 35 : 100, v.high = slowing ? 100 : 400;
            const std::size_t at = e.tag == tag::kRitt ? kRitenutoWords : slowing ? kDecelerandoWords : kAccelerandoWords;
            // Words take two bytes, so the pair lies at `at` and `at + 2`: 90 and 92 for an
            // accelerando, for example.
            e.remembered = Remembered{at, at + 2, true};
            v.factoryStart = 100, v.factoryEnd = slowing ? 35 : 150;
            v.coupling = slowing ? SliderCoupling::StartNotBelowEnd : SliderCoupling::EndNotBelowStart;
            e.kind = slowing ? kSlowing : 0;
        }
    } else if (e.tag == tag::kTemp) {
        e.single = true;
        e.kind = record[16];
        v.title = "Tempo Marking Properties";
        v.endLabel = "Tempo:";
        v.low = 20, v.high = 400;
        v.question = "Apply this tempo setting to all tempo markings of this type? ";
        // Single marks open with applying to all already chosen; the paired lines leave this at
        // its default.
        v.applyToAll = true;
        v.end = static_cast<int>(GetField(record, rec::temp::kValue));
        v.factoryEnd = VovDocumentSettings::GetDefaultTempoValue(e.kind);
    } else if (e.tag == tag::kDyns) {
        e.single = true;
        e.kind = record[16];
        v.title = "Dynamic Marking Properties";
        v.endLabel = "Volume";
        v.low = 10, v.high = 127;
        v.question = "Apply this volume to all dynamic markings of this type?";
        v.applyToAll = true;
        v.end = record[17];
        v.factoryEnd = VovDocumentSettings::GetDefaultDynamicVelocity(e.kind);
    } else if (e.tag == tag::kSlur) {
        e.single = true;
        v.title = "Slur Properties";
        v.endLabel = "Extend duration:\n (in %)";
        v.low = 10, v.high = 50;
        v.question = "Apply extended duration (legato) to all slurs?";
        v.applyToAll = true;
        v.hasLegato = true;
        // One byte holds both settings: 0x94 is an extension of 20 percent with the high bit set.
        v.end = record[19] & 0x7F;
        v.legato = (record[19] & 0x80) != 0;
        // Only the second place counts here, since a single element never uses the first.
        e.remembered = Remembered{0, markdefaults::kSlur};
        v.factoryEnd = VovDocumentSettings::BuiltIn().GetDefaultSlurValue();
    } else {
        return std::nullopt;
    }
    const VovDocumentSettings& settings = DocumentSettings();
    // Tempo and dynamic defaults come from tables indexed by kind, so they bypass `remembered`,
    // which was never filled in for them.
    if (e.tag == tag::kTemp) {
        v.defaultEnd = settings.TempoValue(e.kind);
    } else if (e.tag == tag::kDyns) {
        v.defaultEnd = settings.DynamicVelocity(e.kind);
    } else {
        if (!e.single) v.defaultStart = e.remembered.Get(e.remembered.first);
        v.defaultEnd = e.remembered.Get(e.remembered.second);
    }
    // The remembered slur byte is packed like the record's, so the flag has to be taken out before
    // the mask drops it.
    if (e.tag == tag::kSlur) {
        v.defaultLegato = (v.defaultEnd & 0x80) != 0;
        v.defaultEnd &= 0x7F;
    }
    return e;
}

// Makes the values the defaults of new marks of the kind. A tempo index or
// dynamic level outside the tables has none; a slur keeps its "None" bit.
void Remember(const Editable& e, int start, int end, bool none) {
    VovDocumentSettings& settings = DocumentSettings();
    if (e.tag == tag::kTemp) {
        settings.SetTempoValue(e.kind, end);
    } else if (e.tag == tag::kDyns) {
        settings.SetDynamicVelocity(e.kind, end);
    } else if (e.tag == tag::kSlur) {
        settings.SetByte(markdefaults::kSlur, static_cast<std::uint8_t>((end & 0x7F) | (none ? 0x80 : 0)));
    } else {
        // For single marks `first` is a placeholder 0, and writing through it would overwrite an
        // unrelated setting.
        if (!e.single) e.remembered.Set(e.remembered.first, start);
        e.remembered.Set(e.remembered.second, end);
    }
}

// Passes the values on to the score's own routine for the tag. What is left after the tests is a
// slur, since EditableAt lets no other tag through.
int ApplyEverywhere(CEMFEditScore& score, const Editable& e) {
    const SpannerValues& v = e.values;
    if (e.tag == tag::kDyna) return score.ApplyHairpinVelocities(v.start, v.end, e.kind);
    if (e.tag == tag::kCres) return score.ApplyCrescendoVelocities(v.start, v.end, e.kind);
    if (e.tag == tag::kAcct) return score.ApplyAccelerandoRange(v.start, v.end, e.kind);
    if (e.tag == tag::kRitt) return score.ApplyRitenutoRange(v.start, v.end);
    if (e.tag == tag::kTemp) return score.ApplyTempo(v.end, e.kind);
    if (e.tag == tag::kDyns) return score.ApplyDynamicVolume(v.end, e.kind);
    // The flag is turned round on the way: a set high bit is passed as 0, a clear one as 1.
    return score.ApplySlurLegato(v.end, v.legato ? 0 : 1);
}

// Writes to the same bytes EditableAt read from, so a change of layout has to be made in both. For
// paired lines the end value goes into the second record.
void ApplyToElement(CEMFEditScore& score, const Editable& e) {
    const SpannerValues& v = e.values;
    const RecordSpan start = RowRecord(score, 0, e.start);
    if (e.tag == tag::kDyna) {
        start[19] = static_cast<std::uint8_t>(v.start);
        RowRecord(score, 0, e.end)[19] = static_cast<std::uint8_t>(v.end);
    } else if (e.tag == tag::kCres || e.tag == tag::kAcct || e.tag == tag::kRitt) {
        PutWord(start, kLineStartWord, v.start);
        PutWord(RowRecord(score, 0, e.end), kLineEndWord, v.end);
    } else if (e.tag == tag::kTemp) {
        SetField(start, rec::temp::kValue, v.end);
    } else if (e.tag == tag::kDyns) {
        start[17] = static_cast<std::uint8_t>(v.end);
    } else {
        start[19] = static_cast<std::uint8_t>((v.end & 0x7F) | (v.legato ? 0x80 : 0));
    }
}

// The tuplet dialog on bytes 24 and 25 of the tuplet record.
int EditTupletNumbers(CEMFEditScore& score, int offset) {
    constexpr std::size_t kCount = 24, kInTimeOf = 25;
    const RecordBytes record = RowRecord(score, 0, offset);
    // Byte 25 is the last one needed, so a record of 25 bytes or fewer is left alone before
    // anything is read.
    if (record.size() <= kInTimeOf) return repaint::kNothing;
    int count = record[kCount], inTimeOf = record[kInTimeOf];
    // The dialog changes the two local copies, so cancelling leaves the record untouched and no
    // undo step is begun.
    if (!ToolDialog().Tuplet(count, inTimeOf)) return repaint::kNothing;
    InsertionStep step(score);
    step.Begin(undo::kStaff);
    // The record is looked up again once the step has begun, so the writes do not rest on a view
    // taken before it.
    const RecordSpan changed = RowRecord(score, 0, offset);
    changed[kCount] = static_cast<std::uint8_t>(count);
    changed[kInTimeOf] = static_cast<std::uint8_t>(inTimeOf);
    RenderRowStaff(score);
    return step.Finish(repaint::kRecord);
}

}  // namespace

// Kinds with a dialog of their own are sent on first; the rest share one path: load, ask,
// remember, then apply under an undo step.
int EditingInsertionTools::PropertiesAt(CEMFEditScore& score, int x, int y) {
    score.SelectContext();
    POINT point{x, y};
    // The hit test gets the point by address and may change it. The stem dialog is given that
    // point, the metronome mark the original x and y.
    const int offset = HitTestSymbol(score, 0, &point);
    if (offset < 0) return repaint::kNothing;
    const std::uint32_t hit = RowTag(score, 0, offset);
    if (hit == tag::kTemk) return MetronomeMarkIn(score, editmode::kChange, RECT{x, y, x, y});
    if (hit == tag::kTril) return EditTrillProperties(score, offset);
    if (hit == tag::kArpg) return EditArpeggioProperties(score, offset);
    if (hit == tag::kVrte || hit == tag::kStem || hit == tag::kNote) return EditStemProperties(score, offset, point);
    if (hit == tag::kTupl) return EditTupletNumbers(score, offset);
    std::optional<Editable> element = EditableAt(score, offset);
    if (!element) return repaint::kNothing;
    SpannerValues& v = element->values;
    // The dialog edits the values inside `element`, which is how the new numbers reach the apply
    // functions below.
    if (!ToolDialog().SpannerValue(v)) return repaint::kNothing;
    if (v.future) {
        // Keeping the values wins over a reset when both are set. The last argument is the slur's
        // high bit, which other tags ignore.
        Remember(*element, v.start, v.end, v.legato);
    } else if (v.resetPressed) {
        // The factory slur plays with its legato.
        Remember(*element, v.factoryStart, v.factoryEnd, false);
    }
    InsertionStep step(score);
    // Applying to all takes a whole-score step and rebuilds the MIDI, as other staves may have
    // changed. The single case below makes do with a staff step and rendering one staff.
    if (v.applyToAll) {
        step.Begin(undo::kScore);
        ApplyEverywhere(score, *element);
        step.Finish(repaint::kAll);
        ScoreMidiCalls().Rebuild(score.GetData(), 0, 0);
        return repaint::kAll;
    }
    step.Begin(undo::kStaff);
    ApplyToElement(score, *element);
    step.Finish(repaint::kRecord);
    RenderRowStaff(score);
    return repaint::kRecord;
}

}  // namespace lyr
