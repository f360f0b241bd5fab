#pragma once
// What copy and paste share for the whole run of the program: the style copy
// (the last text-style table written or read), the style map (clipboard
// style index to the target score's index, made by every style read) and the
// paste options. The program makes it once at start-up; copy and paste do
// nothing while it is not there. User-interface thread only: no two
// clipboard operations overlap.

#include <memory>
#include <vector>

#include "model/score/TextStyleLib.h"

namespace lyr {

struct PasteOptions {
    int tempo = 1;       // tempo words and tempo marks are pasted
    int wholeRests = 1;  // rests of duration code 1 and multi-measure rests are pasted
    int tieMarks = 0;    // pasted notes set the tie marks of their option byte
};
inline constexpr PasteOptions kDefaultPasteOptions{1, 1, 0};
// The measure copy of score assembly: no tempo, whole-measure rests reported
// instead of pasted, tie marks set.
inline constexpr PasteOptions kMeasureCopyPasteOptions{0, 0, 1};

struct ClipPasteState {
    CTextStyleLib styles;
    std::vector<int> styleMap;
    const PasteOptions* options = &kDefaultPasteOptions;
};

// The state, null before it is made or after it is released.
ClipPasteState* EmfClipState();
// Makes the state (once; a second call keeps the first); false without memory.
bool EmfCreateClipStyleCopy();
void EmfReleaseClipStyleCopy();
// The options in force (the default ones without a state).
const PasteOptions& EmfPasteOptions();

// Makes the state for its lifetime (the program's start-up, tests).
class ClipStateScope {
public:
    ClipStateScope() { EmfCreateClipStyleCopy(); }
    ~ClipStateScope() { EmfReleaseClipStyleCopy(); }
    ClipStateScope(const ClipStateScope&) = delete;
    ClipStateScope& operator=(const ClipStateScope&) = delete;
};

// Puts other paste options in force for its lifetime and the previous ones
// back however the scope is left.
class ScopedPasteOptions {
public:
    explicit ScopedPasteOptions(const PasteOptions& options);
    ~ScopedPasteOptions();
    ScopedPasteOptions(const ScopedPasteOptions&) = delete;
    ScopedPasteOptions& operator=(const ScopedPasteOptions&) = delete;

private:
    const PasteOptions* m_pPrevious = nullptr;
};

}  // namespace lyr
