/*
 * Works out a message box from the inside outwards: the text, check box and button captions are
 * measured first, the window takes the widest of them, and the parts are placed last because their
 * positions depend on the final width and height. Texts are measured line by line through the
 * callback in the metrics. The answer codes come from a table whose rows follow the same button
 * sets as the button count.
 */
#include "app/MessageBoxLayout.h"

#include <algorithm>

#include "platform/ui/WinDefs.h"

namespace lyr {
namespace {

// Without a measuring callback a text counts as 0 wide; calling an empty std::function would
// throw.
int Measure(const MessageBoxMetrics& metrics, std::string_view text) {
    return metrics.textWidth ? metrics.textWidth(text) : 0;
}

// Lines separated by '\n' ("\r" stays in its line).
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    // An empty text still gives one empty line, and a trailing newline gives one more, so the
    // calls agree with nTextLines: "a\nb\n" yields "a", "b" and "".
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

int WidestLine(const MessageBoxMetrics& metrics, std::string_view text) {
    int widest = 0;
    ForEachLine(text, [&](std::string_view line) { widest = std::max(widest, Measure(metrics, line)); });
    return widest;
}

RECT At(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

}  // namespace

int ButtonCountOf(int nButtonSet) {
    switch (nButtonSet) {
        case 1:
        case 4:
        case 5: return 2;
        case 2:
        case 3: return 3;
        default: return 1;
    }
}

// Sets outside 0 to 5 use the one-button row, in step with the default of ButtonCountOf.
int MessageBoxReturnCode(int nButtonSet, int nPosition) {
    static constexpr int kCodes[6][3] = {
        {IDOK, 0, 0},
        {IDOK, IDCANCEL, 0},
        {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, 0},
        {IDRETRY, IDCANCEL, 0},
    };
    if (nPosition < 0 || nPosition > 2) return 0;
    const int set = nButtonSet >= 0 && nButtonSet <= 5 ? nButtonSet : 0;
    return kCodes[set][nPosition];
}

MessageBoxLayout LayoutMessageBox(const MessageBoxContent& content, const MessageBoxMetrics& metrics) {
    MessageBoxLayout layout;
    const int tmH = metrics.tmHeight;

    // The message text.
    layout.nTextLines = 1 + static_cast<int>(std::count(content.text.begin(), content.text.end(), '\n'));
    layout.maxLineWidth = WidestLine(metrics, content.text);
    const int maxW = layout.maxLineWidth;
    const int textH = tmH * layout.nTextLines;

    // The check box.
    const int checkW = Measure(metrics, content.check) + 2 * (metrics.cxMenuCheck + metrics.cxEdge) + 2;
    const int markH = 2 * (metrics.cyMenuCheck + metrics.cyEdge) + 2;
    const int checkH = !content.bShowCheck ? 0 : (tmH > markH ? tmH : markH);

    const int iconW = metrics.cxIcon;
    const int iconH = metrics.cyIcon;

    // Buttons: custom captions of several lines make every button taller.
    const int btnW = metrics.button.cx;
    int btnH = metrics.button.cy;
    if (content.bCustomButtons) {
        int breaks = 0;
        for (const std::string& caption : content.captions) {
            breaks = std::max(breaks, static_cast<int>(std::count(caption.begin(), caption.end(), '\n')));
        }
        // Each break adds three quarters of the height, rounded: 20 with one break becomes 20 + 62
        // / 4 = 35.
        if (breaks > 0) btnH += (btnH * breaks * 3 + 2) / 4;
    }
    layout.nButtons = ButtonCountOf(content.nButtonSet);
    const int rowW = layout.nButtons * btnW + (layout.nButtons - 1) * tmH;

    // Captions wider than their buttons (not in one-button boxes) widen them.
    std::array<int, 3> widths{btnW, btnW, btnW};
    const bool bCanWiden = content.nButtonSet >= 1 && content.nButtonSet <= 5;
    int sum = 0;
    for (int i = 0; i < layout.nButtons; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (bCanWiden) {
            const int w = WidestLine(metrics, content.captions[at]);
            if (w + btnH > btnW) {
                // The button height serves as padding: a caption 60 wide on a button 75 by 23
                // needs 83.
                widths[at] = w + btnH;
                layout.bWidened = true;
            }
        }
        sum += widths[at];
    }

    // The window.
    const int W = std::max({iconW + 2 * tmH + maxW, checkW, rowW});
    int DW = W + 2 * (metrics.cxDlgFrame + tmH);
    // Widened buttons must still fit, half a text line apart: otherwise they
    // would hang out of the window.
    const int minSpacing = tmH / 2;
    // With tmH 16, buttons totalling 300 and DW 320, the sixth is 3, below 8, so DW becomes 348.
    // This must come before anything is placed by DW.
    if (layout.bWidened && (DW - sum) / 6 < minSpacing) DW = sum + 6 * minSpacing;
    const int bodyH = std::max(textH, iconH);
    // The four text heights are the gaps above the body, above the check box, above the buttons
    // and below them; a hidden check box keeps its gaps.
    const int DH = metrics.cyCaption + 2 * metrics.cyDlgFrame + 4 * tmH + bodyH + btnH + checkH;
    const int x = (metrics.desktop.cx - DW) >> 1;
    const int y = (metrics.desktop.cy - DH) >> 1;
    layout.window = At(x, y, DW, DH);
    const int clientH = DH - metrics.cyCaption - 2 * metrics.cyDlgFrame;
    layout.client = SIZE{DW - 2 * metrics.cxDlgFrame, clientH};

    // Icon and text side by side, the shorter centred on the taller.
    const int x0 = (DW - 2 * tmH - iconW - maxW) >> 1;
    layout.icon = At(x0, textH > iconH ? tmH + ((textH - iconH) >> 1) : tmH, iconW, iconH);
    layout.text = At(x0 + iconW + tmH, iconH > textH ? tmH + ((iconH - textH) >> 1) : tmH, maxW, textH);
    layout.check = At((DW - checkW) >> 1, bodyH + 2 * tmH, checkW, checkH);

    // The button row; after a widening it is spread again.
    const int top = clientH - btnH - tmH;
    const int bx = (DW - rowW) >> 1;
    for (int i = 0; i < 3; ++i) {
        // All three rectangles are filled, whatever the set; nButtons tells which ones count.
        layout.buttons[static_cast<std::size_t>(i)] = At(bx + i * (btnW + tmH), top, btnW, btnH);
    }
    if (layout.bWidened) {
        // Three buttons use up the six shares: two at the left, one in each gap and two at the
        // right.
        const int s = (DW - sum) / 6;
        int left = 2 * s;
        for (int i = 0; i < layout.nButtons; ++i) {
            const auto at = static_cast<std::size_t>(i);
            layout.buttons[at] = At(left, top, widths[at], btnH);
            left = layout.buttons[at].right + s;
        }
    }
    return layout;
}

}  // namespace lyr
