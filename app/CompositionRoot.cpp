#include "app/CompositionRoot.h"

#include "app/AppMessageSink.h"
#include "app/ProgressDlg.h"
#include "app/SettingsBlocks.h"
#include "imaging/interface/ImageInfoHook.h"
#include "imaging/ui/ImageInfoDlg.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/ElementScoreLink.h"
#include "model/vov/ScoreTempFiles.h"
#include "model/score/ScoreCompanions.h"
#include "notation/layout/ElementGeometry.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StoreLayoutHooks.h"
#include "platform/core/HookSlot.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/ViewPaint.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/localizer/RecognitionInstall.h"
#include "store/hooks/ScoreFileHooks.h"
#include "store/hooks/ScoreObjectHooks.h"

namespace lyr {
namespace {

// Views paint through the widget device context, and the feedback drawn
// outside paint events lies over what they paint.
std::unique_ptr<DeviceContext> MakeWidgetDc(QWidget& widget, QPainter& painter, const RECT& update) {
    return std::make_unique<QtWidgetDC>(
        &widget, painter, QRect(update.left, update.top, update.right - update.left, update.bottom - update.top));
}

// The holder's Image Info keeps its unit in the image document's settings.
void ShowImageInfoDialog(ImageBuffer& holder, const ImageInfoRequest& request) {
    RunImageInfoDialog(holder, request, &ImageDocumentSettings().bytes[imagedocblock::kDialogOption]);
}

void PaintFeedbackOverlay(QWidget& widget, QPainter& painter) {
    if (const FeedbackOverlay* overlay = FeedbackOverlay::Find(&widget)) overlay->Paint(painter);
}

}  // namespace

// Installs a view-painting function for its lifetime and puts the previous one back.
template <class Function, Function (*Set)(Function)>
class ScopedViewPaint {
public:
    explicit ScopedViewPaint(Function function) : m_previous(Set(std::move(function))) {}
    ~ScopedViewPaint() { Set(std::move(m_previous)); }
    ScopedViewPaint(const ScopedViewPaint&) = delete;
    ScopedViewPaint& operator=(const ScopedViewPaint&) = delete;

private:
    Function m_previous;
};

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
    // Chords the store rewrote are laid out again by notation layout.
    ScopedHook<NotationLayoutHooks> notationLayout{NotationLayoutSlot(), &StoreLayoutHooks()};
    ScopedHook<ImageInfoShowFunction> imageInfo{ImageInfoShowSlot(), &ShowImageInfoDialog};
    // Page analysis hands its pages on to symbol recognition.
    ScopedHook<SymbolLocalizerHooks> localizer{SymbolLocalizerSlot(), &SymbolRecognitionHooks()};
    // Every document score object carries the notation editor's part, and
    // undo steps wait while a drag or an in-place text edit is under way.
    ScopedHook<EditCompanionFactory> editCompanions{EditCompanionSlot(), &NotationEditCompanions()};
    ScopedHook<EditStateHooks> editState{EditStateSlot(), &NotationEditStateHooks()};
    ScopedViewPaint<WidgetDcFactory, &SetWidgetDcFactory> widgetDc{&MakeWidgetDc};
    ScopedViewPaint<WidgetOverlayPainter, &SetWidgetOverlayPainter> overlay{&PaintFeedbackOverlay};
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
        {"NotationLayoutSlot", NotationLayoutSlot().IsInstalled()},
        {"ImageInfoShowSlot", ImageInfoShowSlot().IsInstalled()},
        {"SymbolLocalizerSlot", SymbolLocalizerSlot().IsInstalled()},
        {"EditCompanionSlot", EditCompanionSlot().IsInstalled()},
        {"EditStateSlot", EditStateSlot().IsInstalled()},
        {"WidgetDcFactory", static_cast<bool>(GetWidgetDcFactory())},
        {"WidgetOverlayPainter", static_cast<bool>(GetWidgetOverlayPainter())},
    };
}

}  // namespace lyr
