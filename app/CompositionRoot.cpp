#include "app/CompositionRoot.h"

#include "app/AppMessageSink.h"
#include "app/PaletteShellCalls.h"
#include "app/ProgressDlg.h"
#include "app/ScoreClipboardPort.h"
#include "app/SettingsBlocks.h"
#include "document/palettes/PaletteManager.h"
#include "document/palettes/ToolDialogs.h"
#include "imaging/interface/ImageInfoHook.h"
#include "imaging/library/ThresholdAsker.h"
#include "imaging/ui/ImageInfoDlg.h"
#include "imaging/scan/ScanSourceUi.h"
#include "imaging/ui/ScannerChoice.h"
#include "imaging/ui/ImageSettings.h"
#include "imaging/ui/ThresholdDlg.h"
#include "model/clipboard/ClipboardPort.h"
#include "model/clipboard/PasteState.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/ElementScoreLink.h"
#include "model/vov/ScoreTempFiles.h"
#include "model/score/ScoreCompanions.h"
#include "notation/layout/ElementGeometry.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/PageDrawing.h"
#include "notation/layout/TextEditHooks.h"
#include "notation/layout/StaffRowRenderer.h"
#include "notation/layout/StoreLayoutHooks.h"
#include "notation/layout/SystemDrawing.h"
#include "platform/core/HookSlot.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "platform/gfx/PointFont.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/gfx/qt/QtImageDC.h"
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

// Staff labels measured without a device context of their own use an image
// at screen resolution.
class ScreenMeasuring {
public:
    ScreenMeasuring() { s_current = this; }
    ~ScreenMeasuring() { s_current = nullptr; }
    ScreenMeasuring(const ScreenMeasuring&) = delete;
    ScreenMeasuring& operator=(const ScreenMeasuring&) = delete;
    static DeviceContext* Dc() { return s_current ? &s_current->m_dc : nullptr; }

private:
    static inline ScreenMeasuring* s_current = nullptr;
    QImage m_image{1, 1, QImage::Format_RGB32};
    QtImageDC m_dc{&m_image, kScreenPixelsPerInch};
};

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

// The image documents and views keep their settings in the program's blocks.
class ImageSettingsInstall {
public:
    ImageSettingsInstall() {
        SetImageSettingsStorage(ImageDocumentBytes(ImageDocumentSettings().bytes), ImageViewBytes(ImageViewSettings().bytes));
    }
    ~ImageSettingsInstall() { ResetImageSettingsStorage(); }
    ImageSettingsInstall(const ImageSettingsInstall&) = delete;
    ImageSettingsInstall& operator=(const ImageSettingsInstall&) = delete;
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
    // System drawing draws each staff's records through the staff-row renderer.
    ScopedHook<StaffRecordsHooks> staffRecords{StaffRecordsSlot(), &RendererStaffRecords()};
    ScopedHook<ImageInfoShowFunction> imageInfo{ImageInfoShowSlot(), &ShowImageInfoDialog};
    // Scanning asks the user for the device and shows the source's settings.
    ScannerSourceUi scannerUi;
    ScopedHook<ScanSourceUi> scanSource{ScanSourceUiSlot(), &scannerUi};
    // Gray pages loaded for black and white ask their level in the Thresholding dialog.
    ScopedHook<ThresholdAskerFunction> thresholdAsker{ThresholdAskerSlot(), &AskThreshold};
    ImageSettingsInstall imageSettings;
    // Page analysis hands its pages on to symbol recognition.
    ScopedHook<SymbolLocalizerHooks> localizer{SymbolLocalizerSlot(), &SymbolRecognitionHooks()};
    // Every document score object carries the notation editor's part, and
    // undo steps wait while a drag or an in-place text edit is under way.
    ScopedHook<EditCompanionFactory> editCompanions{EditCompanionSlot(), &NotationEditCompanions()};
    ScopedHook<EditStateHooks> editState{EditStateSlot(), &NotationEditStateHooks()};
    ScreenMeasuring screenMeasuring;
    ScopedHook<MeasuringDcFunction> measuringDc{MeasuringDcSlot(), &ScreenMeasuring::Dc};
    // The current tool and edit mode are the palette manager's.
    ScopedHook<ToolStateHooks> toolState{ToolStateSlot(), &PaletteManager()};
    PaletteShellCalls paletteCalls{PaletteManager()};
    ScopedHook<AppShellHooks> shellCalls{AppShellSlot(), &paletteCalls};
    ScopedHook<PaletteToolDialogs> toolDialogs{PaletteToolDialogsSlot(), &PaletteToolDialogBoxes()};
    // Score selections go to the system clipboard as "EMFD" data; copy and
    // paste share their style copy, style map and options for the whole run.
    ScopedHook<ClipboardPort> clipboard{ClipboardPortSlot(), &FrameworkClipboard()};
    ClipStateScope clipState;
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
        {"StaffRecordsSlot", StaffRecordsSlot().IsInstalled()},
        {"ImageInfoShowSlot", ImageInfoShowSlot().IsInstalled()},
        {"ScanSourceUiSlot", ScanSourceUiSlot().IsInstalled()},
        {"ThresholdAskerSlot", ThresholdAskerSlot().IsInstalled()},
        {"SymbolLocalizerSlot", SymbolLocalizerSlot().IsInstalled()},
        {"EditCompanionSlot", EditCompanionSlot().IsInstalled()},
        {"EditStateSlot", EditStateSlot().IsInstalled()},
        {"MeasuringDcSlot", MeasuringDcSlot().IsInstalled()},
        {"ToolStateSlot", ToolStateSlot().IsInstalled()},
        {"AppShellSlot", AppShellSlot().IsInstalled()},
        {"PaletteToolDialogsSlot", PaletteToolDialogsSlot().IsInstalled()},
        {"ClipboardPortSlot", ClipboardPortSlot().IsInstalled()},
        {"WidgetDcFactory", static_cast<bool>(GetWidgetDcFactory())},
        {"WidgetOverlayPainter", static_cast<bool>(GetWidgetOverlayPainter())},
    };
}

}  // namespace lyr
