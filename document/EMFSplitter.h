#pragma once
// The splitter of a score window: at most two rows. Split, the upper pane
// shows the scanned page image and the lower one the notation; the view
// object the user worked with stays in the lower pane (a split makes the new
// view in row 1, and the panes are then exchanged), and closing either pane
// leaves that view object alive in the remaining one.

#include "platform/ui/SplitterWnd.h"

namespace lyr {

// The message a score view posts to split its frame again (wParam: the
// height of the upper pane in pixels).
inline constexpr UINT kSplitAtHeight = WM_USER + 1024;

class CEMFSplitter : public CSplitterWnd {
public:
    CEMFSplitter();

    bool CreateView(int row, int col, const ViewFactory& viewClass, SIZE sizeInit, CCreateContext* pContext) override;
    void DeleteView(int row, int col) override;
    // Refused (TRUE without a split) when the active view's page has no image
    // or the score's MIDI document is playing or recording.
    bool SplitRow(int cyBefore) override;
    // Exchanges the panes of two rows and tells the MIDI document which
    // window shows the notation; answers the row count.
    int ExchangePanes();

protected:
    // The split bar was drawn (moved): both panes lay out again.
    void OnRowsResized() override;

private:
    void NumberPanes(bool fromSplit);
};

}  // namespace lyr
