#include "app/CompositionRoot.h"

#include "app/AppMessageSink.h"
#include "app/ProgressDlg.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/ElementScoreLink.h"
#include "model/vov/ScoreTempFiles.h"
#include "notation/layout/ElementGeometry.h"
#include "platform/core/HookSlot.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "store/hooks/ScoreFileHooks.h"
#include "store/hooks/ScoreObjectHooks.h"

namespace lyr {

struct ProgramHooks::Installed {
    // Engine messages in the program's message box, engine progress in its
    // progress dialog.
    AppMessageSink messageSink;
    ProgressDlgSink progressSink{false};
    ScopedHook<MessageSink> message{MessageSinkSlot(), &messageSink};
    ScopedHook<ProgressSink> progress{ProgressSinkSlot(), &progressSink};
    // The undo ring keeps its whole-score snapshots as work copies.
    ScopedHook<ScoreFileHooks> scoreFiles{ScoreFileSlot(), &ScoreTempFileHooks()};
    // The store's calls into the score object reach the open documents' ones
    // and, for ties and notes, their element handles.
    ScopedHook<ScoreObjectHooks> scoreObject{ScoreObjectSlot(), &ElementScoreObjects()};
    // The element handles measure staves and heads through notation layout.
    ScopedHook<ElementLayoutHooks> elementLayout{ElementLayoutSlot(), &ElementGeometryHooks()};
};

ProgramHooks::ProgramHooks() : m_installed(std::make_unique<Installed>()) {}
ProgramHooks::~ProgramHooks() = default;

std::unique_ptr<ProgramHooks> InstallProgramHooks() { return std::make_unique<ProgramHooks>(); }

std::vector<HookSlotState> ProgramHookSlots() {
    return {
        {"MessageSinkSlot", MessageSinkSlot().IsInstalled()},
        {"ProgressSinkSlot", ProgressSinkSlot().IsInstalled()},
        {"ScoreFileSlot", ScoreFileSlot().IsInstalled()},
        {"ScoreObjectSlot", ScoreObjectSlot().IsInstalled()},
        {"ElementLayoutSlot", ElementLayoutSlot().IsInstalled()},
    };
}

}  // namespace lyr
