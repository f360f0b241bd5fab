#pragma once
// The arithmetic by which a message box lays itself out from its texts:
// window size and place, the icon, the text, the check box and up to three
// buttons, all in pixels. The text measurement and the system sizes come in
// as metrics, so the arithmetic can be checked without a screen.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Geometry.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

struct MessageBoxMetrics {
    int tmHeight = 0;                       // the font's text height
    int cxMenuCheck = 0, cyMenuCheck = 0;   // a check mark
    int cxEdge = 0, cyEdge = 0;             // a 3-D edge
    int cxIcon = 0, cyIcon = 0;             // an icon
    int cxDlgFrame = 0, cyDlgFrame = 0;     // the dialog frame, each side
    int cyCaption = 0;                      // the caption bar
    SIZE button;                            // the template's button
    SIZE desktop;                           // the desktop window
    std::function<int(std::string_view)> textWidth;
};

struct MessageBoxContent {
    std::string text;                     // "\n" separates lines
    std::string check;                    // check-box text
    int nButtonSet = 0;                   // low 4 bits of the style
    bool bShowCheck = true;
    std::array<std::string, 3> captions;  // what the buttons show
    bool bCustomButtons = false;          // line breaks of custom captions make taller buttons
};

struct MessageBoxLayout {
    RECT window{};  // on the desktop, frame included
    SIZE client;    // the area inside the frame and caption
    RECT icon{};    // the rest in client coordinates
    RECT text{};
    RECT check{};
    std::array<RECT, 3> buttons{};
    int nButtons = 1;
    int nTextLines = 1;
    int maxLineWidth = 0;
    bool bWidened = false;
};

// Buttons of a button set: 1 for 0 and 6 to 15, 2 for 1, 4 and 5, 3 for 2 and 3.
int ButtonCountOf(int nButtonSet);

// The code a button answers: IDOK..IDNO by set and position (0 to 2); 0 when
// the position does nothing (the second of a one-button box, a hidden one).
int MessageBoxReturnCode(int nButtonSet, int nPosition);

MessageBoxLayout LayoutMessageBox(const MessageBoxContent& content, const MessageBoxMetrics& metrics);

}  // namespace lyr
