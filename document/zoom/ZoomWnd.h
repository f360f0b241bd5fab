#pragma once
// The Zoom Window: one floating magnifier for the whole program, a tool
// window of the main frame that shows, around a point the user picks in a
// score view, the engraved page or its scanned image enlarged. It paints
// nothing itself: it asks the first live source window (the score views that
// registered) whether it may paint (WM_USER+1025) and to paint into its
// device context (WM_USER+1026). Its options are one flag word, changed by
// the rows of its context menu or by the score view's commands, and kept in
// the profile with the window's rectangle.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>

#include "document/zoom/ZoomWndRows.h"
#include "imaging/interface/ImageBuffer.h"
#include "platform/core/Geometry.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

class CWnd;
class DeviceContext;

// Messages the Zoom Window sends to its source.
inline constexpr UINT kZoomMayPaint = WM_USER + 1025;
inline constexpr UINT kZoomPaint = WM_USER + 1026;

class CZoomWnd {
public:
    CZoomWnd();
    ~CZoomWnd();
    CZoomWnd(const CZoomWnd&) = delete;
    CZoomWnd& operator=(const CZoomWnd&) = delete;

    // Makes the window (hidden) when it does not exist yet, placed from the
    // stored rectangle and with the stored flags; 1 when it exists.
    int Create();
    // Destroys the window, keeping its rectangle and the flags (the object stays).
    void DestroyWindow();
    bool Exists() const { return m_window != nullptr; }
    bool IsVisible() const;
    void Show();
    void Hide();
    QWidget* Window() const { return m_window; }

    int AddSource(CWnd* source);
    int BringSourceToFront(CWnd* source);
    int RemoveSource(CWnd* source);
    CWnd* FirstLiveSource() const { return m_sources.FirstLive(); }

    // Repaints around `point` (page units of the source; null keeps the last
    // one), handing `value` to the source with the paint. 0 when the update
    // is swallowed (the skip bit), or the window is missing or hidden.
    int UpdateAt(const POINT* point, int value, bool erase);
    // Loads page `page` of an image file for the magnifier (null forgets it);
    // 1 when a new image was loaded.
    int SetImage(const char* path, int page);
    // The held image when it has pixels.
    ImageBuffer* GetLoadedImage();
    // Whether a device context is the one the window is painting with.
    bool IsPaintingInto(const DeviceContext* dc) const;

    int ApplyMenuRow(int row);
    int FindRowBySysCommand(unsigned id) const { return FindZoomRowBySysCommand(id); }
    int FindRowByCommand(unsigned id) const { return FindZoomRowByCommand(id); }
    std::uint32_t IsRowChecked(int row) const;
    int GetMagnification() const { return ZoomMagnification(m_flags); }

    std::uint32_t flags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    POINT Point() const { return POINT{m_pointX, m_pointY}; }
    int SourceValue() const { return m_sourceValue; }

    // Used by the window.
    void PaintWith(DeviceContext* dc);
    bool EraseWith(DeviceContext* dc);
    void OnCloseRequest();
    // The window's rectangle and the flags to the profile.
    void SaveState(const QWidget& window);

private:
    class ZoomWindow;
    bool IsLive(const CWnd* source) const;

    QPointer<QWidget> m_window;
    ZoomSourceList m_sources;
    std::map<const CWnd*, QPointer<QWidget>> m_sourceWidgets;
    std::uint32_t m_flags = zoomflag::kDefault;
    std::string m_imagePath;
    int m_imagePage = 0;
    ImageBuffer m_image;
    int m_pointX = 0;
    int m_pointY = 0;
    int m_sourceValue = 0;
    const DeviceContext* m_paintingDc = nullptr;
};

// The program's one Zoom Window.
CZoomWnd& TheZoomWnd();

// The profile values of the Zoom Window ("Section\nKey\nDefault").
inline constexpr const char* kZoomWndFlagsValue = "Settings\nZoomWndFlags\n65796";
inline constexpr const char* kZoomWndRectValue = "Settings\nZoomWndRect\n0";

}  // namespace lyr
