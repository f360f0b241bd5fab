#pragma once
// Score windows as the score template makes them: an application with a
// shown MDI main frame, the score template (document, frame, view), and
// new scores opened through it (a piano score from the New Document
// defaults). Page images are files the test names for a page.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/EMFFrame.h"
#include "document/PageImageSource.h"
#include "document/view/EMFView.h"
#include "document/zoom/ZoomWnd.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/LevelEdits.h"
#include "tests/document/ScoreDocFixture.h"

namespace lyr::test {

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Records the areas a widget repaints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintRecorder() override { m_widget->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) areas.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
    std::vector<QRect> areas;

private:
    QWidget* m_widget;
};

// The viewport's pixels as the window shows them: what the paints left in
// the window's backing store, partial repaints included.
inline QImage Shown(CEMFView* view) {
    QWidget* window = view->viewport()->window();
    const QPoint at = view->viewport()->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), view->viewport()->width(), view->viewport()->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Page images of 40 x 30 pixels, three to a file; the loads are counted by file name.
class StubPages : public PageImageSource {
public:
    int PageCount(const std::filesystem::path&) override { return 3; }
    QImage LoadPage(const std::filesystem::path& path, int) override {
        ++loads[path.filename().string()];
        QImage image(40, 30, QImage::Format_Mono);
        image.fill(1);
        return image;
    }
    std::map<std::string, int> loads;
};

class ScoreWindowFixture : public ScoreDocFixture {
protected:
    void SetUp() override {
        ScoreDocFixture::SetUp();
        m_savedView = ViewSettings();
        // Every test starts from the same options, whatever ran before it
        // (a program run leaves its loaded options, maximised windows among them).
        ViewSettings() = ViewSettingsBlock{};
        app = std::make_unique<CWinApp>("Lyrandelle Test");
        score = app->AddDocTemplate(std::make_unique<CDocTemplate>(
            129, "\nVOV\nVOV\nVOV Files (*.vov)\n.vov\nenffile\nEnhanced Notation Format", [] { return new CEMFDoc; },
            [] { return new CEMFFrame; }, &CEMFView::CreateObject));
        mainFrame = new CMDIFrameWnd;
        app->m_pMainWnd = mainFrame;
        mainFrame->resize(900, 700);
        mainFrame->show();
        WaitFor([this] { return mainFrame->windowHandle() != nullptr && mainFrame->windowHandle()->isExposed(); });
    }
    void TearDown() override {
        app->CloseAllDocuments(true);
        TheZoomWnd().DestroyWindow();
        mainFrame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ViewSettings() = m_savedView;
        PaletteManager().ResetToolFlags(true);  // the views checked the quarter-note tool
        ScoreDocFixture::TearDown();
    }

    // A new score in its window; the window's first view.
    CEMFView* OpenNewScore() {
        auto* doc = dynamic_cast<CEMFDoc*>(score->OpenDocumentFile({}));
        if (doc == nullptr || doc->GetViews().empty()) return nullptr;
        auto* view = dynamic_cast<CEMFView*>(doc->GetViews().front());
        if (auto* frame = dynamic_cast<CEMFFrame*>(view->GetParentFrame())) {
            if (!frame->IsZoomed()) frame->GetSubWindow()->resize(700, 560);
        }
        WaitFor([view] { return view->viewport()->height() > 300; });
        return view;
    }
    static CEMFFrame* FrameOf(CEMFView* view) { return dynamic_cast<CEMFFrame*>(view->GetParentFrame()); }
    static CEMFSplitter* SplitterOf(CEMFView* view) { return FrameOf(view)->GetSplitter(); }

    // Gives the view row's page an image file that exists.
    void GiveImage(CEMFView* view) {
        CEMFDoc* doc = view->ScoreDocument();
        SetCurrentScore(doc->GetHeader());
        const std::filesystem::path image = folder / "page1.tif";
        std::ofstream(image) << "image";
        auto field = EmfPageImagePath(doc->GetScore()->GetData(), view->CursorRow());
        ASSERT_GT(field.size(), image.string().size());
        std::fill(field.begin(), field.end(), std::uint8_t{0});
        const std::string path = image.string();
        std::copy(path.begin(), path.end(), field.begin());
    }

    QtTestApp qt;  // one per test: the platform's devices go with it
    std::unique_ptr<CWinApp> app;
    CDocTemplate* score = nullptr;
    CMDIFrameWnd* mainFrame = nullptr;
    StubPages pages;
    ScopedHook<PageImageSource> pagesGuard{PageImageSourceSlot(), &pages};

private:
    ViewSettingsBlock m_savedView;
};

}  // namespace lyr::test
