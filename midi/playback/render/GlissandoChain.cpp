/*
 * Works out which staves of a part are joined by glissandi across system breaks and renders them
 * in order in one pass. The chain is gathered as packed positions by stepping from the row's staff
 * to its neighbours, both ways; the render unpacks each position and runs the staff renderer on
 * the same row. While it runs it changes the shared renderer state's bulk and finalise flags and
 * moves the row, and it puts them back afterwards.
 */
#include "midi/playback/render/GlissandoChain.h"

#include <algorithm>
#include <memory>

#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/render/Glissando.h"
#include "midi/playback/render/KeptRow.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/StaffRender.h"
#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "model/score/ScoreObjectLink.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/GlissandoReach.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// A chain no longer than this many systems is followed (a loop guard).
constexpr int kMaxChain = 4096;

std::uint32_t PackedOfRow(ScoreData data, int row) {
    return CEMFScore::PackStaffPosition(EmfCurPart(data, row), EmfCurPage(data, row), EmfCurSystem(data, row),
                                        EmfCurStaff(data, row));
}

// Follows the score object's glissando neighbours from `from`, one way.
void Follow(CEMFScore& score, int row, std::uint32_t from, bool forward, std::vector<std::uint32_t>& chain) {
    // `from` itself is not added, and the positions come out nearest first, whichever way the walk
    // goes.
    std::uint32_t at = from;
    for (int step = 0; step < kMaxChain; ++step) {
        std::int32_t previous = -1;
        std::int32_t next = -1;
        if (!score.FindGlissandoNeighbours(row, at, &previous, &next)) return;
        const std::int32_t found = forward ? next : previous;
        if (found < 0) return;
        at = static_cast<std::uint32_t>(found);
        chain.push_back(at);
    }
}

}  // namespace

// Wider than the chain's own test: a glissando that only crosses a barline counts here, while the
// chain is then still the one staff.
bool ScoreMidi_StaffHasGlissandoReach(ScoreData data, int row) {
    const GlissandoReach reach = StaffGlissandoReach(EmfCurrentStaffBlock(data, row));
    return reach.fromPreviousSystem || reach.intoNextSystem || reach.overBarline;
}

std::vector<std::uint32_t> ScoreMidi_GlissandoChain(ScoreHeader header, ScoreData data, int row) {
    const std::uint32_t here = PackedOfRow(data, row);
    std::vector<std::uint32_t> chain{here};
    const GlissandoReach reach = StaffGlissandoReach(EmfCurrentStaffBlock(data, row));
    if (!reach.fromPreviousSystem && !reach.intoNextSystem) return chain;

    // The open document's score object, else one made for the question
    // (which selects its score: the current one is put back).
    const KeepCurrentScore current;
    // Declared after `current`, so it is destroyed first and the current score is put back once
    // the made one is gone.
    std::unique_ptr<CEMFScore> made;
    CEMFScore* score = GetScoreOfData(data);
    if (!score) {
        made = std::make_unique<CEMFScore>(header, data);
        score = made.get();
    }
    const KeptRow kept(data, row);
    std::vector<std::uint32_t> before;
    if (reach.fromPreviousSystem) Follow(*score, row, here, false, before);
    std::vector<std::uint32_t> after;
    if (reach.intoNextSystem) Follow(*score, row, here, true, after);
    kept.Restore();
    // `before` was gathered walking backwards, so it goes in reversed: from C it holds B, A and
    // the chain becomes A, B, C.
    chain.insert(chain.begin(), before.rbegin(), before.rend());
    chain.insert(chain.end(), after.begin(), after.end());
    return chain;
}

int ScoreMidi_RenderGlissandoChain(ScoreHeader header, ScoreData data, int row, ChainRange range) {
    ScoreMidiState& state = ScoreMidi_State();
    if (state.syncOff) return 0;
    const std::uint32_t here = PackedOfRow(data, row);
    const std::vector<std::uint32_t> chain = ScoreMidi_GlissandoChain(header, data, row);
    const auto at = std::find(chain.begin(), chain.end(), here);
    auto first = chain.begin();
    auto last = chain.end();
    // With the chain A, B, C, D and the row on C, BeforeThis takes A and B, AfterThis takes D.
    if (range == ChainRange::BeforeThis) last = at;
    if (range == ChainRange::AfterThis) first = at == chain.end() ? at : at + 1;
    if (first == last) return 0;

    const KeptRow kept(data, row);
    // When bulk is already set, an outer render owns the pending starts: they are neither cleared
    // here nor is the flag dropped at the end.
    const bool ownBulk = !state.bulk;
    state.bulk = true;
    if (ownBulk) ScoreMidi_ClearPendingGlissandi();
    // Only the chain render finishes the link, once.
    const bool finalise = state.finalise;
    state.finalise = false;
    int result = 1;
    for (auto staff = first; staff != last && result == 1; ++staff) {
        // 0x02010003 is part 2, page 1, system 0, staff 3. The first staff that does not return 1
        // ends the walk.
        const std::uint32_t packed = *staff;
        result = ScoreMidi_RenderStaff(header, data, row, static_cast<int>(packed & 0xFF),
                                       static_cast<int>((packed >> 8) & 0xFF), static_cast<int>((packed >> 16) & 0xFF),
                                       static_cast<int>(packed >> 24), false);
    }
    kept.Restore();
    state.finalise = finalise;
    // Runs after a failed staff too, and only once the flag has its old value again.
    if (finalise) MidiLink_FinishRender(header, data);
    if (ownBulk) state.bulk = false;
    return result;
}

}  // namespace lyr
