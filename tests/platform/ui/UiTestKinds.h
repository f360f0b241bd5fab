#pragma once
// A small document/view kind for the framework's tests: a text document kept
// in a file, a scrolling view that records what the framework told it, child
// frames with one view or a splitter, and a fixture with an application
// object and a shown MDI main frame.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/RecordingDC.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Object.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WinApp.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {

// Runs the event loop until `done` holds or the time is up; answers `done()`.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) return false;
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(std::min<qint64>(left, 5)), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Deletions the framework put off until the current event was done.
inline void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The program's application class: its notify is the exception handler.
class UiTestApp {
public:
    UiTestApp() : m_app(m_argc, m_argv) {}

private:
    int m_argc = 1;
    char m_arg0[16] = "lyrandelle-test";
    char* m_argv[2] = {m_arg0, nullptr};
    UiApplication m_app;
};

struct EventLog {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

class TestDocument : public CDocument {
public:
    explicit TestDocument(EventLog& log) : m_log(log) {}
    ~TestDocument() override { m_log.Add("~doc"); }

    void DeleteContents() override {
        m_log.Add("DeleteContents");
        m_text.clear();
    }
    bool OnNewDocument() override {
        if (!CDocument::OnNewDocument()) return false;
        m_log.Add("OnNewDocument");
        return !m_bFailNew;
    }
    bool OnOpenDocument(const std::string& path) override {
        if (!CDocument::OnOpenDocument(path)) return false;
        m_log.Add("OnOpenDocument");
        std::ifstream in(path);
        if (!in) return false;
        std::ostringstream text;
        text << in.rdbuf();
        m_text = text.str();
        return true;
    }
    bool OnSaveDocument(const std::string& path) override {
        m_log.Add("OnSaveDocument " + std::filesystem::path(path).filename().string());
        if (m_bFailSave) return false;
        std::ofstream out(path, std::ios::trunc);
        out << m_text;
        if (!out) return false;
        SetModifiedFlag(false);
        return true;
    }

    std::string m_text;
    bool m_bFailNew = false;
    bool m_bFailSave = false;

private:
    EventLog& m_log;
};

// A hint object that asks every view for itself.
struct CollectViewsHint : CObject {
    std::vector<CView*> views;
};
inline constexpr LPARAM kHintCollect = 2;

class TestView : public CScrollView {
public:
    explicit TestView(EventLog& log) : m_log(log) {}

    void OnInitialUpdate() override {
        ++m_nInitialUpdates;
        SetScrollSizes(MM_TEXT, SIZE{2000, 3000});
        CScrollView::OnInitialUpdate();
    }
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {
        m_log.Add("update " + m_name + " " + std::to_string(lHint));
        m_updates.push_back(lHint);
        m_senders.push_back(pSender);
        if (auto* query = dynamic_cast<CollectViewsHint*>(pHint); query != nullptr && lHint == kHintCollect) {
            query->views.push_back(this);
        }
    }
    void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) override {
        m_log.Add(std::string(bActivate ? "activate " : "deactivate ") + m_name);
        CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    }
    void OnDraw(DeviceContext& dc) override {
        ++m_nDraws;
        if (auto* recording = dynamic_cast<RecordingDC*>(&dc)) m_lastDrawCalls = recording->Calls();
    }

    std::string m_name = "view";
    int m_nInitialUpdates = 0;
    int m_nDraws = 0;
    std::vector<std::string> m_lastDrawCalls;  // what was done to the device context before OnDraw
    std::vector<LPARAM> m_updates;
    std::vector<CView*> m_senders;

private:
    EventLog& m_log;
};

class TestChildFrame : public CMDIChildWnd {};

// A document window whose client is a splitter of up to two rows.
class TestSplitFrame : public CMDIChildWnd {
public:
    bool OnCreateClient(CCreateContext* pContext) override {
        m_pSplitter = new CSplitterWnd;
        return m_pSplitter->CreateDynamic(this, 2, SIZE{10, 10}, pContext);
    }
    CSplitterWnd* m_pSplitter = nullptr;
};

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("Lyrandelle Test") {}
    void OnEmergencyStop() override { ++m_nEmergencyStops; }
    bool OnIdle(long lCount) override {
        if (lCount == 0) ++m_nIdleUpdates;
        return CWinApp::OnIdle(lCount);
    }
    bool PreTranslateMessage(const KeyMsg& msg) override {
        if (m_keyHook && m_keyHook(msg)) return true;
        return CWinApp::PreTranslateMessage(msg);
    }
    int m_nEmergencyStops = 0;
    int m_nIdleUpdates = 0;
    // Sees every key message first; answers true to take it.
    std::function<bool(const KeyMsg&)> m_keyHook;
};

// An application with a shown main frame and templates made on demand.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_pApp = std::make_unique<TestApp>();
        m_pMainFrame = new CMDIFrameWnd;
        m_pApp->m_pMainWnd = m_pMainFrame;
        m_pMainFrame->resize(800, 600);
        m_pMainFrame->show();
        // Painting starts once the platform has shown the window.
        WaitUntil([this] { return m_pMainFrame->windowHandle() != nullptr && m_pMainFrame->windowHandle()->isExposed(); },
                  1000);
        ASSERT_TRUE(m_folder.isValid());
    }
    void TearDown() override {
        m_pApp->CloseAllDocuments(true);
        if (m_pApp->m_pMainWnd != nullptr) m_pApp->m_pMainWnd->DestroyWindow();
        FlushDeletes();
        m_pApp.reset();
        FlushDeletes();
    }

    // A template of the test kind; views are named after the template.
    CDocTemplate* AddTemplate(const std::string& docString, bool bSplit = false, const std::string& viewName = "view") {
        auto pTemplate = std::make_unique<CDocTemplate>(
            129, docString, [this] { return new TestDocument(m_log); },
            [bSplit]() -> CFrameWnd* {
                if (bSplit) return new TestSplitFrame;
                return new TestChildFrame;
            },
            [this, viewName] {
                auto* view = new TestView(m_log);
                view->m_name = viewName;
                return view;
            });
        return m_pApp->AddDocTemplate(std::move(pTemplate));
    }

    std::string PathOf(const std::string& name) const { return m_folder.filePath(QString::fromStdString(name)).toStdString(); }
    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream out(PathOf(name));
        out << text;
    }
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(PathOf(name));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static TestView* FirstView(CDocument* doc) {
        return doc != nullptr && !doc->GetViews().empty() ? dynamic_cast<TestView*>(doc->GetViews().front()) : nullptr;
    }

    UiTestApp m_qt;
    EventLog m_log;
    QTemporaryDir m_folder;
    std::unique_ptr<TestApp> m_pApp;
    CMDIFrameWnd* m_pMainFrame = nullptr;
};

inline const std::string kTestDocString = "\nTest\nTest\nTest Files (*.tst)\n.tst\nTest.Document\nTest Document";

}  // namespace lyr::test
