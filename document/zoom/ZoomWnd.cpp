/*
 * Keeps one floating tool window and has the first live source window draw its contents by
 * message. A repaint runs from UpdateAt, which stores the point and value, through the window's
 * paint event to EraseWith and then PaintWith. Both publish the device context in m_paintingDc
 * only while the message is handled. Create loads flags and rectangle from the profile and the
 * window's destructor writes them back through SaveState, so the CZoomWnd object must outlive its
 * window.
 */
#include "document/zoom/ZoomWnd.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>

#include <filesystem>
#include <system_error>

#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/Profile.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/widgets/WorkArea.h"

namespace lyr {
namespace {

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The window itself: a captioned, resizable tool window of the main frame.
class CZoomWnd::ZoomWindow : public QWidget {
public:
    ZoomWindow(CZoomWnd& owner, QWidget* parent) : QWidget(parent, Qt::Tool), m_owner(owner) {
        setWindowTitle(QStringLiteral("Zoom Window"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(32, 32);
    }
    // However the window goes (with the main frame, or on its own), its place and options are kept.
    ~ZoomWindow() override { m_owner.SaveState(*this); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        QtWidgetDC dc(this, painter, event->rect());
        // The window is marked opaque, so Qt clears nothing beforehand. The gray fill covers the
        // area when no source is live or the source answers 0; PaintWith is called either way.
        if (!m_owner.EraseWith(&dc)) painter.fillRect(rect(), Qt::gray);
        m_owner.PaintWith(&dc);
    }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        m_owner.OnCloseRequest();
    }
    // The rows of the window's menu, checked by the flags.
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu menu(this);
        for (int row = 0; row < kZoomWndRows; ++row) {
            const ZoomWndMenuRow& entry = ZoomWndMenuTable[static_cast<std::size_t>(row)];
            if (entry.sets == 0) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(QString::fromLatin1(entry.text));
            action->setCheckable(true);
            action->setChecked(m_owner.IsRowChecked(row) != 0);
            QObject::connect(action, &QAction::triggered, this, [this, row] { m_owner.ApplyMenuRow(row); });
        }
        menu.exec(event->globalPos());
    }

private:
    CZoomWnd& m_owner;
};

CZoomWnd::CZoomWnd() : m_sources([this](const CWnd* source) { return IsLive(source); }) {}

CZoomWnd::~CZoomWnd() {
    m_image.Free();
    // Past the application's end its windows are gone already.
    if (QCoreApplication::instance() != nullptr) delete m_window.data();
}

// The source pointer is followed last. Its map entry and the QPointer, which Qt clears when the
// widget is deleted, are checked first, so a source whose widget is gone is not dereferenced.
bool CZoomWnd::IsLive(const CWnd* source) const {
    const auto found = m_sourceWidgets.find(source);
    return found != m_sourceWidgets.end() && found->second != nullptr && !source->IsDestroyed();
}

int CZoomWnd::Create() {
    if (m_window != nullptr) return 1;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    RECT area{};
    GetWorkArea(area);
    // The default is 256 by 256 in the top right corner: a work area from 0,0 to 1920,1040 gives
    // 1664,0 to 1920,256. It stands when the stored rectangle is missing or rejected.
    RECT rect{area.right - 256, area.top, area.right, area.top + 256};
    const ProfileSpec rectValue = ProfileSpec::Parse(kZoomWndRectValue);
    if (const auto stored = GetProfileBinary(rectValue.section, rectValue.key)) {
        if (const std::optional<RECT> read = ReadZoomWndRect(*stored)) rect = *read;
    }
    rect = MoveIntoArea(rect, area);
    m_flags = static_cast<std::uint32_t>(GetProfileInt(ProfileSpec::Parse(kZoomWndFlagsValue)));
    CWnd* main = AfxGetMainWnd();
    auto* window = new ZoomWindow(*this, main != nullptr ? main->GetWidget() : nullptr);
    window->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // When the main frame deletes its child window this QPointer turns null, and a later Create
    // builds a new window.
    m_window = window;
    return 1;
}

void CZoomWnd::DestroyWindow() { delete m_window.data(); }

void CZoomWnd::SaveState(const QWidget& window) {
    // A maximized or minimized window leaves the last stored rectangle alone; the flags are
    // written in either case.
    if (!window.isMaximized() && !window.isMinimized()) {
        const QRect frame = window.geometry();
        // QRect::right() is left + width - 1, so the exclusive edge is computed instead: left 100
        // and width 256 give 356, from which Create gets 256 back.
        const RECT rect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
        const ProfileSpec rectValue = ProfileSpec::Parse(kZoomWndRectValue);
        const std::array<std::uint8_t, 8> bytes = ZoomWndRectBytes(rect);
        WriteProfileBinary(rectValue.section, rectValue.key, bytes);
    }
    WriteProfileInt(ProfileSpec::Parse(kZoomWndFlagsValue), static_cast<int>(m_flags));
}

bool CZoomWnd::IsVisible() const { return m_window != nullptr && m_window->isVisible(); }

void CZoomWnd::Show() {
    if (m_window != nullptr) m_window->show();
}

void CZoomWnd::Hide() {
    if (m_window != nullptr) m_window->hide();
}

int CZoomWnd::AddSource(CWnd* source) {
    // The widget is entered first because Add counts live sources through IsLive, which takes a
    // source without an entry for dead.
    if (source != nullptr) m_sourceWidgets[source] = source->GetWidget();
    return m_sources.Add(source);
}

int CZoomWnd::BringSourceToFront(CWnd* source) { return m_sources.BringToFront(source); }

int CZoomWnd::RemoveSource(CWnd* source) {
    const int live = m_sources.Remove(source);
    // A window listed twice keeps its entry until its last slot goes.
    bool listed = false;
    for (int slot = 0; slot < ZoomSourceList::kSlots; ++slot) listed = listed || m_sources.At(slot) == source;
    if (!listed) m_sourceWidgets.erase(source);
    return live;
}

int CZoomWnd::UpdateAt(const POINT* point, int value, bool erase) {
    // The skip bit is used up by one call, even with the window hidden, and that call's point and
    // value are dropped.
    if ((m_flags & zoomflag::kSkipNextUpdate) != 0) {
        m_flags &= ~zoomflag::kSkipNextUpdate;
        return 0;
    }
    if (!IsVisible()) return 0;
    // Keys stay with the program's main window.
    if (m_window->hasFocus()) {
        if (CWnd* main = AfxGetMainWnd()) main->GetWidget()->activateWindow();
    }
    if (point != nullptr) {
        m_pointX = point->x;
        m_pointY = point->y;
    }
    m_sourceValue = value;
    (void)erase;  // the window paints opaquely: erasing and painting are one step
    // repaint() paints before it returns, so the point and value have to be stored by now.
    m_window->repaint();
    return 1;
}

int CZoomWnd::SetImage(const char* path, int page) {
    if (path == nullptr) {
        m_imagePath.clear();
        m_imagePage = 0;
        m_image.Free();
        return 0;
    }
    // Here 0 means that nothing new was loaded, not that there is no image; GetLoadedImage answers
    // that. While no pixels are held, the same request goes on to the file again.
    if (SamePathIgnoringCase(m_imagePath, path) && page == m_imagePage && m_image.Image() != nullptr) return 0;
    m_imagePath = path;
    m_imagePage = page;
    m_image.Free();
    // With an error code the file check gives false instead of throwing. The previous image is
    // freed by then, so a failed load does not leave the old page behind.
    std::error_code error;
    if (m_imagePath.empty() || !std::filesystem::is_regular_file(m_imagePath, error)) return 0;
    return m_image.LoadFromFile(m_imagePath, page, false) == 0 ? 1 : 0;
}

ImageBuffer* CZoomWnd::GetLoadedImage() { return m_image.Image() != nullptr ? &m_image : nullptr; }

bool CZoomWnd::IsPaintingInto(const DeviceContext* dc) const {
    return dc != nullptr && IsVisible() && dc == m_paintingDc;
}

int CZoomWnd::ApplyMenuRow(int row) {
    if (row < 0 || row >= kZoomWndRows) return -1;
    m_flags = ApplyZoomRow(m_flags, row);
    if (IsVisible()) {
        UpdateAt(nullptr, 0, true);
        // If the skip bit swallowed the UpdateAt call, this queued update still shows the new
        // flags.
        m_window->update();
    }
    return row;
}

std::uint32_t CZoomWnd::IsRowChecked(int row) const {
    if (row < 0 || row >= kZoomWndRows) return 0;
    return m_flags & ZoomWndMenuTable[static_cast<std::size_t>(row)].sets;
}

void CZoomWnd::PaintWith(DeviceContext* dc) {
    CWnd* source = m_sources.FirstLive();
    if (source == nullptr) return;
    m_paintingDc = dc;
    source->SendMessage(kZoomPaint, reinterpret_cast<WPARAM>(dc), static_cast<LPARAM>(m_sourceValue));
    m_paintingDc = nullptr;
}

bool CZoomWnd::EraseWith(DeviceContext* dc) {
    CWnd* source = m_sources.FirstLive();
    if (source == nullptr) return false;
    m_paintingDc = dc;
    const LRESULT erased = source->SendMessage(kZoomMayPaint, reinterpret_cast<WPARAM>(dc), static_cast<LPARAM>(m_sourceValue));
    m_paintingDc = nullptr;
    return erased != 0;
}

void CZoomWnd::OnCloseRequest() {
    // The source's own Show/Hide command keeps its menu check right.
    if (CWnd* source = m_sources.FirstLive()) {
        // Posted, so the source handles it after the close event has ended. CEMFView answers a
        // toggle of the visible window by hiding it and, if its splitter has fewer than two rows,
        // asking for the split again.
        source->PostMessage(WM_COMMAND, zoomcmd::kToggle);
    } else {
        Hide();
    }
}

CZoomWnd& TheZoomWnd() {
    static CZoomWnd zoom;
    return zoom;
}

}  // namespace lyr
