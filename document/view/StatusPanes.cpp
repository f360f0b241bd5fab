/*
 * Formats the status bar's texts with snprintf into small stack buffers, and pairs each text with
 * a fixed pane number for SetStatusPaneText. The text functions touch no window and return a
 * string of their own, so a text can be had without showing it.
 */
#include "document/view/StatusPanes.h"

#include <cstdio>
#include <cstdlib>

#include "document/view/WindowChecks.h"

namespace lyr {

std::string PartStatusText(int current, int count) {
    char text[48];
    std::snprintf(text, sizeof text, "Part %d / %d", current, count);
    return text;
}

std::string PageStatusText(int current, int count) {
    char text[48];
    std::snprintf(text, sizeof text, "Page %d / %d", current, count);
    return text;
}

std::string PointStatusText(int x, int y) {
    char text[48];
    std::snprintf(text, sizeof text, "%d,%d", x, y);
    return text;
}

std::string SizeStatusText(int width, int height) {
    char text[48];
    // The two escaped bytes are the UTF-8 multiplication sign. Signs are dropped, so a width of
    // -120 and a height of 40 read 120×40.
    std::snprintf(text, sizeof text, "%d\xC3\x97%d", std::abs(width), std::abs(height));
    return text;
}

std::string ZoomStatusText(int percent) {
    char text[24];
    std::snprintf(text, sizeof text, "%d%%", percent);
    return text;
}

void ShowPartStatus(int current, int count) { SetStatusPaneText(1, PartStatusText(current, count)); }
void ShowPageStatus(int current, int count) { SetStatusPaneText(2, PageStatusText(current, count)); }
void ShowPointStatus(int x, int y) { SetStatusPaneText(3, PointStatusText(x, y)); }
void ShowSizeStatus(int width, int height) { SetStatusPaneText(4, SizeStatusText(width, height)); }
void ShowZoomStatus(int percent) { SetStatusPaneText(5, ZoomStatusText(percent)); }

}  // namespace lyr
