#pragma once
// An application with a shown main frame and the image document kind, and
// pages made from rows of '#' and '.' or gray values.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/ui/ImageDoc.h"
#include "imaging/ui/ImageDocTemplate.h"
#include "imaging/ui/ImageFrameHooks.h"
#include "imaging/ui/ImageSettings.h"
#include "imaging/ui/ImageView.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"
#include "tests/imaging/library/ImagingTestSupport.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {

// The main frame's side as the image document and view reach it.
class RecordingImageFrame : public ImageFrameHooks {
public:
    void NotifyMainFrameViewKind(int kind) override { kinds.push_back(kind); }
    void UpdatePenButton(COLORREF pen) override { pens.push_back(pen); }
    int WidthBoxSelection() override { return selected; }
    void SelectWidthBoxItem(int item) override { selected = item; }
    void SetStatusPane(int pane, std::string_view text) override {
        if (pane >= 0 && pane < 6) panes[pane] = std::string(text);
    }

    std::vector<int> kinds;
    std::vector<COLORREF> pens;
    int selected = -1;
    std::string panes[6];
};

class ImageApp : public CWinApp {
public:
    ImageApp() : CWinApp("Lyrandelle Test") {}
};

class ImageDocFixture : public ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        ResetImageSettingsStorage();
        m_app = std::make_unique<ImageApp>();
        m_frame = new CMDIFrameWnd;
        m_app->m_pMainWnd = m_frame;
        m_frame->resize(800, 600);
        m_frame->show();
        m_kind = m_app->AddDocTemplate(MakeImageDocTemplate());
    }
    void TearDown() override {
        m_app->CloseAllDocuments(true);
        if (m_app->m_pMainWnd != nullptr) m_app->m_pMainWnd->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ResetImageSettingsStorage();
        ImagingTest::TearDown();
    }

    // A new image document with a view, holding the pages (taken over).
    CImageDoc* NewDocument(std::vector<ImageObject> pages) {
        auto* doc = dynamic_cast<CImageDoc*>(m_kind->OpenDocumentFile({}));
        EXPECT_NE(doc, nullptr);
        if (doc == nullptr) return nullptr;
        for (ImageObject& page : pages) {
            ImageObject* held = ImgNew();
            *held = page;
            EXPECT_TRUE(doc->AppendPage(&held));
        }
        doc->UpdateAllViews(nullptr);
        return doc;
    }
    static CImageView* ViewOf(CImageDoc* doc) { return doc != nullptr ? doc->FirstImageView() : nullptr; }
    // Gives the view's document window a size (its MDI window when it has one).
    static void SizeView(CImageView* view, int width, int height) {
        QWidget* frame = view->GetParentFrame()->GetWidget();
        (frame->parentWidget() != nullptr ? frame->parentWidget() : frame)->resize(width, height);
        QCoreApplication::processEvents();
    }

    // Whether a command is enabled for the document and its view.
    static bool Enabled(CCmdTarget& target, UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(&target, true);
        return ui.Enabled().value_or(false);
    }

    QtTestApp m_qt;
    RecordingMessageSink m_messages;
    RecordingImageFrame m_frameHooks;
    ScopedHook<ImageFrameHooks> m_installFrame{ImageFrameSlot(), &m_frameHooks};
    std::unique_ptr<ImageApp> m_app;
    CMDIFrameWnd* m_frame = nullptr;
    CDocTemplate* m_kind = nullptr;
};

// A white bilevel page with black pixels where the rows have '#'.
inline std::vector<std::string> BlankRows(int width, int height) {
    return std::vector<std::string>(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'));
}

}  // namespace lyr::test
