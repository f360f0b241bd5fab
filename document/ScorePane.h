#pragma once
// What the score frame's splitter needs of the score views in its panes:
// it tells each view its pane number and the number of panes, and asks for
// the view's cursor row (a split needs the page image of the row's page).
// The score view implements it.

namespace lyr {

class CEMFDoc;

class ScorePane {
public:
    virtual ~ScorePane() = default;
    // 0 the upper pane, 1 the lower one; count 1 or 2.
    virtual void SetPaneInfo(int index, int count) = 0;
    virtual int PaneIndex() const = 0;
    virtual int PaneCount() const = 0;
    // The view's cursor row in the document's score object.
    virtual int CursorRow() const = 0;
    virtual CEMFDoc* ScoreDocument() const = 0;
    // While a structure dialog runs: the current system shown highlighted.
    virtual void SetStructureMode(bool /*on*/) {}

    // 0 the image pane of a split, 1 the notation pane (also without a split).
    int GetPaneKind() const { return PaneCount() == 2 ? PaneIndex() : 1; }
};

}  // namespace lyr
