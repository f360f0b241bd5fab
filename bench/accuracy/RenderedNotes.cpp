/*
 * Gets a score's notes by playing it: AddRenderedNotes links the score to a MIDI document, renders
 * it and hands the song to AddSongNotes before the link is closed. AddSongNotes walks the tracks,
 * asks HeadStaff for the staff of each note and joins tied notes through a list of open ties.
 * ShortenPickup is a step of its own, for a page that already has both its notes and the lengths
 * of its first measures.
 */
#include "bench/accuracy/RenderedNotes.h"

#include <cstddef>
#include <vector>

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/render/KeptRow.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr::accuracy {
namespace {

// A note read so far whose tie goes on: where it stands and where it ends.
struct OpenTie {
    std::size_t staff;
    // An index into the staff's notes, not a pointer, because the vector may move as it grows.
    std::size_t note;
    std::int32_t end;
};

// The plain rendering for a scope: the corpus compares written lengths.
class PlainRendering {
public:
    // Remembers whether plain rendering was already on, so that the destructor switches off only
    // what this scope switched on.
    PlainRendering() : m_was(ScoreMidi_IsPlain() != 0) { ScoreMidi_SetPlain(); }
    ~PlainRendering() {
        if (!m_was) ScoreMidi_ClearPlain();
    }
    PlainRendering(const PlainRendering&) = delete;
    PlainRendering& operator=(const PlainRendering&) = delete;

private:
    bool m_was;
};

// a - b for a not below b.
CRational Minus(const CRational& a, const CRational& b) {
    // Cross-multiplies in 64 bits: 3/4 less 1/4 is (12 - 4)/16.
    return Whole(std::int64_t{a.Numerator()} * b.Denominator() - std::int64_t{b.Numerator()} * a.Denominator(),
                 std::int64_t{a.Denominator()} * b.Denominator());
}

// The staff a rendered note's head stands on: its anchor's staff, or the
// one above or below when the note record is written across.
class HeadStaff {
public:
    explicit HeadStaff(ScoreData data) : m_data(data), m_kept(data, kEditRow) {}
    ~HeadStaff() { m_kept.Restore(); }
    HeadStaff(const HeadStaff&) = delete;
    HeadStaff& operator=(const HeadStaff&) = delete;

    std::size_t Of(const CScoreAnchor& anchor, int noteOffset) {
        const std::size_t staff = anchor.m_byStaff;
        const std::int32_t key = anchor.GetScoreKey();
        // Seeks only when the score key changes, so successive notes of one anchor share a seek. A
        // failed seek is remembered too, and those notes then stay on the anchor's staff.
        if (key != m_key) {
            m_key = key;
            m_seated = ScoreMidi_SeekStaff(m_data, kEditRow, anchor.m_byScorePart, anchor.m_byPage, anchor.m_bySystem,
                                           anchor.m_byStaff) == 1;
        }
        if (!m_seated) return staff;
        const std::span<const std::uint8_t> note =
            StaffRecordBytes(std::span<const std::uint8_t>(EmfCurrentStaffBlock(m_data, kEditRow)), noteOffset);
        if (note.empty()) return staff;
        const int head = GetField(note, rec::note::kHead);
        // The top staff has none above it; the test also keeps the unsigned index from wrapping
        // below zero.
        if ((head & rec::note::kOnStaffAbove) && staff > 0) return staff - 1;
        if (head & rec::note::kOnStaffBelow) return staff + 1;
        return staff;
    }

private:
    ScoreData m_data;
    KeptRow m_kept;
    std::int32_t m_key = -1;
    bool m_seated = false;
};

}  // namespace

void AddSongNotes(const CMidiSong& song, int ticksPerWhole, ScoreData data, PageContent& page) {
    // One object for the whole song; its destructor puts the edit row back on return.
    HeadStaff heads(data);
    for (const CMidiTrack* track : song.m_tracks) {
        if (track == nullptr) continue;
        // Open ties belong to one track, so a tie never joins notes of two tracks.
        std::vector<OpenTie> open;
        MidiNode pos = track->m_objects.Head();
        while (const CMidiEvent* event = track->StepEvent(pos, true)) {
            const CNoteEvent* on = event->AsNoteEvent();
            if (on == nullptr || !on->IsNoteOn()) continue;
            const CScoreAnchor* anchor = AsScoreAnchor(on->m_pParent);
            const CNoteEvent* off = on->GetNoteOff() ? on->GetNoteOff()->AsNoteEvent() : nullptr;
            // The note-off is needed for the end and for whether the tie goes on, so a note
            // without one is passed over.
            if (anchor == nullptr || anchor->m_byScorePart != 0 || off == nullptr) continue;
            const std::size_t staff = heads.Of(*anchor, on->GetAbsScoreOffset());
            if (page.size() <= staff) page.resize(staff + 1);
            std::vector<Note>& notes = page[staff].notes;
            // A tied note's own times, not its tie chain's.
            const std::int32_t start = on->OwnTime();
            const std::int32_t end = off->OwnTime();
            bool joined = false;
            if (on->IsTied()) {
                for (auto it = open.begin(); it != open.end(); ++it) {
                    Note& from = page[it->staff].notes[it->note];
                    // The earlier note must be on the same staff, at the same pitch, and end on
                    // the very tick where this one starts. When no open tie fits, the note is
                    // added as a new one.
                    if (it->staff != staff || from.pitch != on->m_byPitch || it->end != start) continue;
                    // At 1920 ticks to the whole, 480 ticks tied to 240 give 1/4 + 1/8 = 3/8; the
                    // earlier note keeps its onset.
                    from.duration = Whole(end - start, ticksPerWhole).Sum(from.duration.Numerator(),
                                                                         from.duration.Denominator());
                    from.duration.Reduce();
                    if (off->IsTied()) {
                        it->end = end;
                    } else {
                        // Erasing makes the iterator invalid, so the loop must be left right
                        // after.
                        open.erase(it);
                    }
                    joined = true;
                    break;
                }
            }
            if (joined) continue;
            notes.push_back({on->m_byPitch, Whole(start, ticksPerWhole), Whole(end - start, ticksPerWhole)});
            if (off->IsTied()) open.push_back({staff, notes.size() - 1, end});
        }
    }
}

void ShortenPickup(PageContent& page) {
    for (StaffContent& staff : page) {
        const CRational& signature = staff.firstSignature;
        const CRational& length = staff.firstLength;
        if (!signature.IsGreaterThan(length.Numerator(), length.Denominator())) continue;
        const CRational shortfall = Minus(signature, length);
        for (Note& note : staff.notes) {
            // With a 4/4 signature and a first measure of 1/4, the shortfall is 3/4: a note at 1
            // moves to 1/4, while notes before 1 belong to the pickup and stay.
            if (signature.IsGreaterThan(note.onset.Numerator(), note.onset.Denominator())) continue;
            note.onset = Minus(note.onset, shortfall);
        }
    }
}

bool AddRenderedNotes(ScoreHeader header, ScoreData data, PageContent& page) {
    if (MidiLink_Create(header, data) != 1) return false;
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    bool rendered = false;
    if (doc != nullptr) {
        PlainRendering plain;
        rendered = ScoreMidi_Rebuild(header, data, kEditRow) == 1;
        // The song belongs to the linked document, so its notes must be read before the link is
        // closed.
        if (rendered) AddSongNotes(doc->Song(), doc->TicksPerWhole(), data, page);
    }
    // Reached whether or not the document was found or rendered, so a link once created is closed.
    MidiLink_CloseScore(header);
    return rendered;
}

}  // namespace lyr::accuracy
