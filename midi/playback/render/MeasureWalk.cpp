/*
 * Sorts the records of a measure into the work area, one call of Take for each in stream order.
 * Signatures, marks and spans change a running state; a chord record opens a position and copies
 * that state, so a mark reaches the chord that follows it. Stems then fill the position's lanes,
 * and notes, beams and tuplet entries go to the stem placed last. A barline or system end closes
 * the walk, and a chord or stem that finds no room makes Take fail.
 */
#include "midi/playback/render/MeasureWalk.h"

#include <algorithm>

#include "midi/playback/render/ArpeggioOrder.h"
#include "midi/playback/render/SlurLegato.h"
#include "model/score/DocumentSettings.h"
#include "store/blocks/BlockFields.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

namespace {

constexpr std::uint8_t kRenderMark = 0x08;     // record byte 5
constexpr std::uint8_t kSideSwapped = 0x08;    // stem byte 29

// Calls `visit` for the voice of a record's voice byte, or all four from 4 on.
template <typename Visit>
void ForRecordVoices(int voice, Visit visit) {
    if (voice >= kWorkVoices) {
        for (int v = 0; v < kWorkVoices; ++v) visit(static_cast<std::size_t>(v));
    } else {
        visit(static_cast<std::size_t>(voice));
    }
}

// Moving the offset instead of copying it gives a mark to one position only. With nothing pending
// the target keeps what it has, which matters when Chord reuses a position.
void TakePendingRecord(std::uint16_t& into, std::uint16_t& pending) {
    if (pending == 0) return;
    into = pending;
    pending = 0;
}

}  // namespace

std::uint16_t JumpFlagsOfRepeatSign(int code) {
    static constexpr std::uint16_t kFlags[13] = {
        0,
        kJumpDaCapo | kJumpAlCoda,     // 1 Da Capo al Coda
        kJumpDalSegno | kJumpAlCoda,   // 2 Dal Segno al Coda
        kJumpDaCapo | kJumpAlFine,     // 3 Da Capo al Fine
        kJumpDaCapo | kJumpAlSegno,    // 4 Da Capo al Segno
        kJumpFine,                     // 5
        kJumpSegno,                    // 6
        kJumpDalSegno | kJumpAlFine,   // 7 Dal Segno al Fine
        kJumpCoda,                     // 8
        kJumpToCoda,                   // 9
        kJumpRepeatLast,               // 10 repeat the last measure
        kJumpDaCapo,                   // 11
        kJumpDalSegno,                 // 12
    };
    // Codes outside the table carry no jump.
    return code >= 1 && code <= 12 ? kFlags[code] : 0;
}

std::uint8_t MeasureWalk::U8(int at, int k) const { return fld::U8(m_stream, static_cast<std::size_t>(at + k)); }
std::uint16_t MeasureWalk::U16(int at, int k) const { return fld::U16(m_stream, static_cast<std::size_t>(at + k)); }

// Null until the first chord of the measure has opened a position.
WorkPosition* MeasureWalk::Current() {
    if (m_work.positionCount == 0) return nullptr;
    return &m_work.positions[static_cast<std::size_t>(m_work.currentPosition)];
}

// Null between a chord record and its first stem, so the callers drop entries that belong to no
// stem.
WorkSlot* MeasureWalk::CurrentSlot() {
    WorkPosition* position = Current();
    if (!position || m_stem < 0 || m_lane < 0) return nullptr;
    return &position->slots[static_cast<std::size_t>(m_lane)];
}

bool MeasureWalk::Take(int at, int type) {
    const bool first = m_first;
    m_first = false;
    // The mark works once: it is cleared in the staff's own bytes as it is read, and only a stem
    // passes it on to its slot.
    const bool marked = (U8(at, 5) & kRenderMark) != 0;
    if (marked) m_stream[static_cast<std::size_t>(at) + 5] &= static_cast<std::uint8_t>(~kRenderMark);

    switch (type) {
    case kTypeArpg:
        m_work.arpeggio.record = static_cast<std::uint16_t>(at);
        // The chord is the last main one, as grace chords leave m_chord alone. Record and chord
        // are filled in before the order is worked out from them.
        m_work.arpeggio.chord = m_chord;
        ScoreMidi_ArpeggioOrder(m_work.arpeggio, m_ctx, m_row);
        break;
    case kTypeBarl:
    case kTypeSend:
        m_work.closing = static_cast<std::uint16_t>(at);
        m_work.endsSystem = type == kTypeSend;
        m_closed = true;
        break;
    case kTypeBeam:
    case kTypeBeaMember: Beam(at, type); break;
    case kTypeClef: m_work.clef = U8(at, 16); break;
    case kTypeKysg: {
        const int count = U8(at, 21);
        // The key is a signed count: 3 with byte 20 equal to 1 is stored as -3, otherwise as 3.
        m_work.key = static_cast<std::int8_t>(U8(at, 20) == 1 ? -count : count);
        break;
    }
    case kTypeTmsg: {
        const int denominator = U8(at, 19);
        // A numerator of 0 takes the denominator, so 0 over 4 reads as 4 over 4. When both are 0
        // the signature in force stays.
        const int numerator = U8(at, 18) != 0 ? U8(at, 18) : denominator;
        if (numerator == 0) break;
        int exponent = 0;
        // Counts the halvings down to 1: denominator 8 gives exponent 3, and 1 gives 0.
        for (int d = denominator; d > 1; d >>= 1) ++exponent;
        m_work.beats = static_cast<std::uint8_t>(numerator);
        m_work.exponent = static_cast<std::uint8_t>(exponent);
        break;
    }
    case kTypeVrte:
    case kTypeGrcn: return Chord(at, type);
    case kTypeStem:
        if (!Stem(at)) return false;
        // The slot is null when the stem came before any chord of this measure.
        if (WorkSlot* slot = CurrentSlot(); slot && marked) slot->flags |= kSlotRenderMark;
        break;
    case kTypeNote: Note(at); break;
    case kTypeTupl:
    case kTypeTupMember: TupletEntry(at, type); break;
    case kTypeDyns: Dynamic(at); break;
    case kTypePedl:
    case kTypePedd:
    // Of several pedal records before a chord the last one counts.
    case kTypePedEnd: m_work.pendingPedal = static_cast<std::uint16_t>(at); break;
    case kTypeRepe: {
        // A sign that is the first record taken belongs to the measure's opening, a later one to
        // its closing.
        const std::uint16_t flags = JumpFlagsOfRepeatSign(U8(at, 16));
        (first ? m_work.openingJumps : m_work.closingJumps) |= flags;
        // The flag joins the others in the end word; for a measure without positions
        // ScoreMidi_SetMeasureEnd keeps this flag alone.
        if (U8(at, 16) == 10) m_work.measureEnd = WithFlags(m_work.measureEnd, TimeFlags(m_work.measureEnd) | kTimeRepeatLast);
        break;
    }
    case kTypeTril: Trill(at); break;
    case kTypeTriEnd: TrillEnd(at); break;
    case kTypeSlur: Slur(at, true); break;
    case kTypeSluEnd: Slur(at, false); break;
    case kTypeDyna: HairpinStart(at, U8(at, 20), U8(at, 19)); break;
    case kTypeCres: HairpinStart(at, U8(at, 24), U8(at, 22)); break;
    // The two kinds of hairpin end keep voices, target and id at different bytes, so each case
    // reads its own and the handler is shared.
    case kTypeDynEnd: HairpinEnd(at, U8(at, 20), U8(at, 19), U16(at, 16)); break;
    case kTypeCreEnd: HairpinEnd(at, U8(at, 18), U8(at, 16), U16(at, 10)); break;
    case kTypeAll8: Ottava(at, true); break;
    case kTypeAllEnd: Ottava(at, false); break;
    default: break;
    }
    return true;
}

bool MeasureWalk::Chord(int at, int type) {
    ScoreMidiWork& w = m_work;
    // A sforzando sounds the notes of the first chord after it only.
    if (w.sforzandoTaken) w.sforzandoPending = w.sforzandoTaken = false;

    // A position whose chord got no stem is used again instead of staying empty. Marks it already
    // took remain unless a newer one replaces them.
    WorkPosition* reused = Current();
    if (!reused || reused->laneCount != 0) {
        if (w.positionCount >= kWorkPositions) return false;
        w.currentPosition = w.positionCount++;
        w.positions[static_cast<std::size_t>(w.currentPosition)] = WorkPosition{};
    }
    WorkPosition& p = *Current();
    p.chord = static_cast<std::uint16_t>(at);
    p.grace = type == kTypeGrcn ? 1 : 0;
    // Clef, key and signature are copied, so a change later in the measure leaves this chord as it
    // is.
    p.clef = w.clef;
    p.key = w.key;
    p.beats = w.beats;
    p.exponent = w.exponent;
    TakePendingRecord(p.dynamic, w.pendingDynamic);
    TakePendingRecord(p.pedal, w.pendingPedal);
    TakePendingRecord(p.crescendoText, w.pendingCrescendoText);
    for (std::size_t v = 0; v < kWorkVoices; ++v) {
        WorkHairpin& running = w.hairpins[v];
        WorkHairpin& here = p.hairpins[v];
        // Each position gets the running id and target, but the start and end records go to the
        // first chord after them.
        here.id = running.id;
        here.target = running.target;
        TakePendingRecord(here.startRecord, running.startRecord);
        TakePendingRecord(here.endRecord, running.endRecord);
        const WorkTrill& trill = w.trills[v];
        // A trill carried in from an earlier measure may have no record here, so the trilling flag
        // counts as well.
        if (trill.record != 0 || trill.trilling) {
            p.trill[v] = static_cast<std::uint8_t>((trill.state & kTrillKindMask) | kTrillActive);
            p.trillRate[v] = trill.rate;
        }
    }
    p.ottava = w.ottava;
    ScoreMidi_SlurLegatoValues(p, w.slurDepth, w.slurStack);

    // A main chord ends the pending arpeggio and becomes the one later arpeggios refer to; a grace
    // chord changes neither.
    if (type == kTypeVrte) {
        w.arpeggio = PendingArpeggio{};
        m_chord = static_cast<std::uint16_t>(at);
    }
    // Forgetting the last stem keeps entries of the new chord out of the old one's slot, and lets
    // its stems start again from lane 0.
    m_stem = -1;
    m_lane = -1;
    m_lastLane = -1;
    return true;
}

// Frees a lane for a stem with an explicit voice by moving stems without one to higher lanes, in
// their order. With A in lane 0, B in lane 1 and an explicit stem in lane 2, a request for lane 0
// puts A in 1 and B in 3. It fails when an explicit stem holds the lane or too few lanes are open;
// both checks come before the first write, so a failure leaves the position unchanged.
bool MeasureWalk::MakeRoom(WorkPosition& position, int lane) {
    auto& slots = position.slots;
    const auto index = [](int i) { return static_cast<std::size_t>(i); };
    if (slots[index(lane)].flags & kSlotExplicitVoice) return false;
    // The slots that move, in lane order, and the lanes open to them.
    std::array<WorkSlot, kWorkLanes> moving{};
    std::array<int, kWorkLanes> open{};
    int movers = 0;
    int lanes = 0;
    for (int l = lane; l < kWorkLanes; ++l) {
        const WorkSlot& slot = slots[index(l)];
        const bool stays = slot.stem != 0 && (slot.flags & kSlotExplicitVoice);
        if (slot.stem != 0 && !stays) moving[index(movers++)] = slot;
        // The requested lane itself is not offered, since the new stem goes there.
        if (l > lane && !stays) open[index(lanes++)] = l;
    }
    if (movers > lanes) return false;
    // The movers are already copied, so their old slots can be emptied before they are placed
    // again.
    for (int l = lane; l < kWorkLanes; ++l) {
        if (!(slots[index(l)].flags & kSlotExplicitVoice)) slots[index(l)] = WorkSlot{};
    }
    for (int i = 0; i < movers; ++i) slots[index(open[index(i)])] = moving[index(i)];
    int count = 0;
    for (int l = 0; l < kWorkLanes; ++l) {
        // The count is one past the highest filled lane, not the number of stems; gaps are
        // allowed.
        if (slots[index(l)].stem != 0) count = l + 1;
    }
    position.laneCount = static_cast<std::uint8_t>(count);
    return true;
}

bool MeasureWalk::Stem(int at) {
    WorkPosition* position = Current();
    if (!position) return true;  // no chord of this measure: not ours
    ScoreMidiWork& w = m_work;
    const std::uint8_t value = U8(at, 16);
    // The low seven bits give the count and 0 stands for 1: 0x84 stores 4, and 0x80 stores 1.
    if (value & 0x80) w.measureRestCount = (value & 0x7F) != 0 ? value & 0x7F : 1;

    const std::uint8_t voice = U8(at, 19);
    int lane = -1;
    // A voice number beyond the lanes is ignored, and the stem is placed like one without a voice.
    bool explicitVoice = (voice & rec::stem::kExplicitVoice) != 0 && (voice & ~rec::stem::kExplicitVoice) < kWorkLanes;
    if (explicitVoice) {
        lane = voice & ~rec::stem::kExplicitVoice;
        // If the occupant cannot be moved, the new stem loses its explicit voice and looks for a
        // free lane below.
        if (position->slots[static_cast<std::size_t>(lane)].stem != 0 && !MakeRoom(*position, lane)) explicitVoice = false;
    }
    if (!explicitVoice) {
        lane = -1;
        // The search starts after the lane used last, which keeps the stems in stream order: after
        // a stem in lane 3 the next one tries lane 4 first, even with lower lanes empty.
        for (int l = m_lastLane + 1; l < kWorkLanes && lane < 0; ++l) {
            if (position->slots[static_cast<std::size_t>(l)].stem == 0) lane = l;
        }
        if (lane < 0) return false;  // a 9th stem
    }

    WorkSlot& slot = position->slots[static_cast<std::size_t>(lane)];
    slot = WorkSlot{};
    slot.stem = static_cast<std::uint16_t>(at);
    const std::uint8_t glissando = U8(at, 28);
    slot.glissando = glissando == 0x80 ? kGlissandoStart : glissando == 0xC0 ? kGlissandoEnd : 0;
    // Only stems with this bit take the pending arpeggio, whose record has to come before them.
    if ((U8(at, 27) & 0x80) && w.arpeggio.record != 0) {
        slot.arpeggioCount = w.arpeggio.count;
        slot.arpeggioSpread = w.arpeggio.spread;
        slot.arpeggioOrder = w.arpeggio.order;
        slot.arpeggioAnchor = w.arpeggio.chord;
    }
    if (explicitVoice) slot.flags |= kSlotExplicitVoice;
    slot.code = value & 0x0F;
    // Codes above 4 carry beams or flags: code 5 gives 1, code 7 gives 3.
    slot.beams = static_cast<std::uint8_t>(slot.code > 4 ? slot.code - 4 : 0);

    const std::uint8_t bits = U8(at, 18);
    const bool swapped = (U8(at, 29) & kSideSwapped) != 0;
    // Any bit of the upper half makes this a note; otherwise it is a rest. Up is tested before
    // down, so up wins when both bits are set. A note with neither direction counts as stemless
    // only for codes 1 and 2.
    if (bits > 15) {
        if (bits & 0x08) {
            slot.flags |= kSlotStemUp | (swapped ? kSlotSideDown : kSlotSideUp);
        } else if (bits & 0x04) {
            slot.flags |= kSlotStemDown | (swapped ? kSlotSideUp : kSlotSideDown);
        } else if (slot.code == 1 || slot.code == 2) {
            slot.flags |= kSlotStemless;
        }
    } else {
        slot.flags |= kSlotRest;
    }
    // Raised but never lowered here, because an explicit voice may have filled a higher lane
    // earlier in the chord.
    position->laneCount = std::max<std::uint8_t>(position->laneCount, static_cast<std::uint8_t>(lane + 1));
    w.laneCount = std::max<std::int16_t>(w.laneCount, position->laneCount);
    m_stem = at;
    m_lane = lane;
    m_lastLane = lane;
    return true;
}

void MeasureWalk::Note(int at) {
    WorkSlot* slot = CurrentSlot();
    if (!slot) return;
    // One tied note is enough to mark the whole stem.
    if (U8(at, 11) & rec::note::kTiedOnward) slot->flags |= kSlotTiedOn;
    // The sforzando stays pending for all notes of this chord; the taken flag tells the next Chord
    // to end it.
    if (m_work.sforzandoPending) {
        slot->velocity = static_cast<std::uint8_t>(DocumentSettings().DynamicVelocity(markdefaults::kSforzandoLevel));
        slot->flags |= kSlotSforzando;
        m_work.sforzandoTaken = true;
    } else {
        // With several notes on a stem the last one's velocity stays.
        slot->velocity = U8(at, 14);
    }
}

void MeasureWalk::Beam(int at, int type) {
    WorkSlot* slot = CurrentSlot();
    if (!slot) return;
    const bool head = type == kTypeBeam;
    slot->flags |= head ? kSlotBeamRecord : kSlotBeamMember;
    slot->beamGroup = U16(at, head ? 16 : 8);
    // Kept relative to the stem, so that it fits in a byte.
    slot->beamRecord = static_cast<std::uint8_t>(at - m_stem);
    if (U8(at, head ? 18 : 10) < 2) slot->flags |= kSlotLoneBeam;
}

void MeasureWalk::TupletEntry(int at, int type) {
    const bool head = type == kTypeTupl;
    // The measure's list takes a tuplet even without a current stem. When the list is full the
    // entry can still be attached to the slot.
    if (head && m_work.tupletCount < kMeasureTuplets) {
        MeasureTuplet& listed = m_work.tuplets[static_cast<std::size_t>(m_work.tupletCount++)];
        listed.id = U16(at, 16);
        for (int i = 0; i < 4; ++i) listed.box[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(U16(at, 8 + 2 * i));
    }
    WorkSlot* slot = CurrentSlot();
    if (!slot || slot->tupletCount >= kSlotTuplets) return;
    WorkTuplet& entry = slot->tuplets[slot->tupletCount++];
    entry.id = U16(at, head ? 16 : 8);
    entry.recordOffset = static_cast<std::uint8_t>(at - m_stem);
    // A head closes its tuplet when byte 18 is 1, a member when it is the last by index: index 2
    // of 3 gives 2 + 1 >= 3.
    const bool closing = head ? U8(at, 18) == 1 : U8(at, 11) + 1 >= U8(at, 10);
    entry.kind = static_cast<std::uint8_t>((head ? kTupletRecord : 0) | (closing ? kTupletClosing : 0));
}

// A crescendo text and an ordinary dynamic wait for the next chord, where a later record of the
// same sort replaces an earlier one. A sforzando goes to the notes instead; clearing the taken
// flag keeps the next Chord from ending this new one along with a former one already sounded.
void MeasureWalk::Dynamic(int at) {
    const int code = U8(at, 16);
    if (code == 1 || code == 2) {
        m_work.pendingCrescendoText = static_cast<std::uint16_t>(at);
        m_work.crescendoTextOpen = true;
        m_work.dynamicsActive = true;
    } else if (code == 11 || code == 12) {
        m_work.sforzandoPending = true;
        m_work.sforzandoTaken = false;
    } else {
        m_work.pendingDynamic = static_cast<std::uint16_t>(at);
    }
}

// Changes the running state only, so the trill begins with the next chord.
void MeasureWalk::Trill(int at) {
    ForRecordVoices(U8(at, 20), [&](std::size_t v) {
        WorkTrill& trill = m_work.trills[v];
        trill.state = static_cast<std::uint8_t>((U8(at, 18) & kTrillKindMask) | kTrillActive);
        trill.rate = U8(at, 19);
        trill.record = static_cast<std::uint16_t>(at);
        trill.trilling = true;
    });
}

void MeasureWalk::TrillEnd(int at) {
    WorkPosition* position = Current();
    ForRecordVoices(U8(at, 20), [&](std::size_t v) {
        WorkTrill& trill = m_work.trills[v];
        // An end without a running trill in the voice must not mark the chord before it.
        if (trill.record == 0 && !trill.trilling) return;
        // The chord before the end record still trills; the reset after it affects later chords
        // only.
        if (position) position->trill[v] = static_cast<std::uint8_t>((trill.state & kTrillKindMask) | kTrillActive);
        trill = WorkTrill{};
    });
}

void MeasureWalk::Slur(int at, bool start) {
    const std::uint8_t legato = U8(at, 19);
    ForRecordVoices(U8(at, 20), [&](std::size_t v) {
        std::uint8_t& depth = m_work.slurDepth[v];
        if (start) {
            if (depth < 255) ++depth;
            // Slurs deeper than the stack are counted but their legato is not stored, so that
            // their ends still pair up. A value with its top bit set is stored as 0.
            if (depth <= kSlurStackDepth) m_work.slurStack[v][depth - 1u] = (legato & 0x80) ? 0 : legato;
        } else if (depth > 0) {
            --depth;
        }
    });
    // An end changes the chord already collected, whose legato is worked out again at the lower
    // depth. A start leaves it alone and acts from the next chord on.
    if (WorkPosition* position = Current(); position && !start) {
        ScoreMidi_SlurLegatoValues(*position, m_work.slurDepth, m_work.slurStack);
    }
}

void MeasureWalk::HairpinStart(int at, int voices, int target) {
    ForRecordVoices(voices, [&](std::size_t v) {
        const auto bit = static_cast<std::uint8_t>(1u << v);
        // While a hairpin runs in a voice, another start there is ignored until its end.
        if (m_work.hairpinVoices & bit) return;
        WorkHairpin& hairpin = m_work.hairpins[v];
        hairpin = WorkHairpin{};
        hairpin.id = static_cast<std::int16_t>(U16(at, 16));
        hairpin.startRecord = static_cast<std::uint16_t>(at);
        hairpin.target = static_cast<std::uint8_t>(target);
        m_work.hairpinVoices |= bit;
        m_work.dynamicsActive = true;
    });
}

void MeasureWalk::HairpinEnd(int at, int voices, int target, int id) {
    ForRecordVoices(voices, [&](std::size_t v) {
        const auto bit = static_cast<std::uint8_t>(1u << v);
        // An end in a voice where none runs is ignored.
        if (!(m_work.hairpinVoices & bit)) return;
        WorkHairpin& hairpin = m_work.hairpins[v];
        // The negative id marks the hairpin as ended: id 7 is kept as -7. The end record goes to
        // the next chord, or stays pending for the measure's end when none follows.
        hairpin.id = static_cast<std::int16_t>(-static_cast<std::int16_t>(id));
        hairpin.endRecord = static_cast<std::uint16_t>(at);
        hairpin.target = static_cast<std::uint8_t>(target);
        m_work.hairpinVoices = static_cast<std::uint8_t>(m_work.hairpinVoices & ~bit);
        m_work.dynamicsActive = true;
    });
}

void MeasureWalk::Ottava(int at, bool start) {
    const int voice = U8(at, start ? 24 : 18);
    // Two bits per voice: 3 for the value 4096, 1 for another start, 0 for an end.
    const int value = start ? (U16(at, 20) == 4096 ? 3 : 1) : 0;
    if (voice >= kWorkVoices) {
        // The same two bits repeated for all four voices: 0xFF is 3 in each, 0x55 is 1 in each.
        m_work.ottava = static_cast<std::uint8_t>(value == 3 ? 0xFF : value == 1 ? 0x55 : 0);
        return;
    }
    const int shift = 2 * voice;
    // Only the voice's own bits are replaced: value 3 for voice 2 shifts by 4 and sets 0x30.
    m_work.ottava = static_cast<std::uint8_t>((m_work.ottava & ~(3 << shift)) | (value << shift));
}

}  // namespace lyr
