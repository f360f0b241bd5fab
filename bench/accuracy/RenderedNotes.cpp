#include "bench/accuracy/RenderedNotes.h"

#include <cstddef>
#include <vector>

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr::accuracy {
namespace {

// A note read so far whose tie goes on: where it stands and where it ends.
struct OpenTie {
    std::size_t staff;
    std::size_t note;
    std::int32_t end;
};

// The plain rendering for a scope: the corpus compares written lengths.
class PlainRendering {
public:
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
    return Whole(std::int64_t{a.Numerator()} * b.Denominator() - std::int64_t{b.Numerator()} * a.Denominator(),
                 std::int64_t{a.Denominator()} * b.Denominator());
}

}  // namespace

void AddSongNotes(const CMidiSong& song, int ticksPerWhole, PageContent& page) {
    for (const CMidiTrack* track : song.m_tracks) {
        if (track == nullptr) continue;
        std::vector<OpenTie> open;
        MidiNode pos = track->m_objects.Head();
        while (const CMidiEvent* event = track->StepEvent(pos, true)) {
            const CNoteEvent* on = event->AsNoteEvent();
            if (on == nullptr || !on->IsNoteOn()) continue;
            const CScoreAnchor* anchor = AsScoreAnchor(on->m_pParent);
            const CNoteEvent* off = on->GetNoteOff() ? on->GetNoteOff()->AsNoteEvent() : nullptr;
            if (anchor == nullptr || anchor->m_byScorePart != 0 || off == nullptr) continue;
            const std::size_t staff = anchor->m_byStaff;
            if (page.size() <= staff) page.resize(staff + 1);
            std::vector<Note>& notes = page[staff].notes;
            // A tied note's own times, not its tie chain's.
            const std::int32_t start = on->OwnTime();
            const std::int32_t end = off->OwnTime();
            bool joined = false;
            if (on->IsTied()) {
                for (auto it = open.begin(); it != open.end(); ++it) {
                    Note& from = page[it->staff].notes[it->note];
                    if (it->staff != staff || from.pitch != on->m_byPitch || it->end != start) continue;
                    from.duration = Whole(end - start, ticksPerWhole).Sum(from.duration.Numerator(),
                                                                         from.duration.Denominator());
                    from.duration.Reduce();
                    if (off->IsTied()) {
                        it->end = end;
                    } else {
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
        if (rendered) AddSongNotes(doc->Song(), doc->TicksPerWhole(), page);
    }
    MidiLink_CloseScore(header);
    return rendered;
}

}  // namespace lyr::accuracy
