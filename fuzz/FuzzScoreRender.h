#pragma once
// For fuzz targets that load bytes into a score: renders the score into a
// headless MIDI document linked to it (the program's document factory), as
// opening a score in the program does, and closes the link again. Built
// where the MIDI document is (the user interface is built); elsewhere
// nothing is rendered.

#include "store/blocks/ScoreBlocks.h"

#ifdef LYR_FUZZ_RENDER
#include "midi/document/MidDocFactory.h"
#include "midi/playback/link/LinkedDocFactory.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/ScoreRender.h"
#include "platform/core/HookSlot.h"
#include "store/cursor/ScoreCursor.h"
#endif

namespace lyr::fuzz {

inline void RenderIntoLinkedDocument([[maybe_unused]] ScoreHeader header, [[maybe_unused]] ScoreData data) {
#ifdef LYR_FUZZ_RENDER
    static ScopedHook<LinkedDocFactory> factory(LinkedDocFactorySlot(), &ProgramMidDocFactory());
    // Each input starts from the renderer's own defaults.
    ScoreMidi_State() = ScoreMidiState{};
    if (MidiLink_Create(header, data) != 1) return;
    ScoreMidi_Rebuild(header, data, kEditRow);
    MidiLink_SetLock(false);
    MidiLink_CloseScore(header);
#endif
}

}  // namespace lyr::fuzz
