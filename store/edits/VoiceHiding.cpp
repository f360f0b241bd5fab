/*
 * Walks the staves of a scope and sets or clears the hidden bit on the records of the flagged
 * voices. The staff visitor hands over each part number, which picks a row of the voice table, and
 * that staff's record stream is then walked once from front to back. Only flag bits change, so
 * record offsets stay valid during the walk. The counts of changed records add up to the answer.
 */
#include "store/edits/VoiceHiding.h"

#include "store/blocks/ScopeWalk.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

// Sets or clears the hidden bit; true when the record changed.
bool MarkHidden(std::span<std::uint8_t> stream, int at, bool hide) {
    auto record = stream.subspan(static_cast<std::size_t>(at));
    const int flags = GetField(record, rec::hdr::kFlags);
    const int wanted = hide ? flags | rec::hdr::kRecordHidden : flags & ~rec::hdr::kRecordHidden;
    // An unchanged record is not counted, so repeating the same call answers 0.
    if (wanted == flags) return false;
    SetField(record, rec::hdr::kFlags, wanted);
    return true;
}

// One staff's stream with the flags of its part.
int HideOnStaff(std::span<std::uint8_t> staffBlock, const std::array<bool, 4>& voices, bool hide) {
    const StaffStreamView view(staffBlock);
    if (!view) return 0;
    auto stream = staffBlock.subspan(staff::kStream, static_cast<std::size_t>(view.Used()));
    int changed = 0;
    int chord = -1, stemsLeft = 0;
    bool chordAllFlagged = false;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t t = view.TagAt(at);
        if (t == tag::kVrte || t == tag::kGrcn) {
            chord = at;
            stemsLeft = GetField(stream.subspan(static_cast<std::size_t>(at)), rec::vrte::kStemCount) & 0x0F;
            chordAllFlagged = stemsLeft > 0;
            continue;
        }
        if (t != tag::kStem) continue;
        // The mask keeps the voice at 0 to 3, inside the four-entry table.
        const int voice = GetField(stream.subspan(static_cast<std::size_t>(at)), rec::stem::kVoice) & 3;
        const bool flagged = voices[static_cast<std::size_t>(voice)];
        if (flagged) {
            // The stem and everything of its group: notes, ties, beam and tuplet members.
            const int end = at + EmfStemGroupLength(view.Stream(), at);
            for (int n = at; n >= 0 && n < end; n = view.NextRecord(n))
                if (MarkHidden(stream, n, hide)) ++changed;
        }
        chordAllFlagged = chordAllFlagged && flagged;
        // The chord is judged only at its last counted stem. Hiding voice 0 in a chord with stems
        // in voices 0 and 1 marks the first stem's group, but the second stem turns
        // chordAllFlagged false and the chord record stays as it is.
        if (chord >= 0 && --stemsLeft == 0) {
            // A chord shows while one of its stems shows.
            if (chordAllFlagged && MarkHidden(stream, chord, hide)) ++changed;
            chord = -1;
        }
    }
    return changed;
}

}  // namespace

int EmfHideVoices(ScoreData data, int scope, const HiddenVoiceTable& hidden, int hide) {
    int changed = 0;
    VisitStavesOnRowZero(data, scope, [&](int part) {
        // Parts beyond the table's 36 rows are left alone.
        if (part < 0 || part >= static_cast<int>(hidden.size())) return;
        const auto& voices = hidden[static_cast<std::size_t>(part)];
        if (voices != std::array<bool, 4>{}) changed += HideOnStaff(EmfCurrentStaffBlock(data, kEditRow), voices, hide != 0);
    });
    return changed;
}

}  // namespace lyr
