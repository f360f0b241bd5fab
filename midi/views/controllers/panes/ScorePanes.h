#pragma once
// The score's controller panes: the velocities of one staff's chords and the
// tempo curve of one staff, placed by the score's controller manager at a
// staff of a score view. A pane reads its curve from the score, lets the
// user draw, and writes the curve back as one undoable change when a stroke
// ends.

#include <cstdint>

#include "midi/views/controllers/panes/ControllerPane.h"

namespace lyr {

class CDocument;
class CEMFDoc;
class CEMFScore;
class CWnd;
class GrCtManager;

// The packed staff position in a pane's key (the top two bits tag the row).
inline constexpr std::uint32_t kPanePositionBits = 0x3FFFFFFF;

// A pane over a document, owned by a window (the score view, or the
// controllers view).
class CGrCtDocPane : public CGrCtPane {
public:
    CGrCtDocPane(CWnd* owner, CDocument* document, QWidget* parent);
    CWnd* Owner() const { return m_owner; }
    CDocument* Document() const { return m_document; }

protected:
    CWnd* m_owner;
    CDocument* m_document;
};

// A pane at one staff of the score, known by its key: the staff's packed
// position with the cursor row it was drawn through in the top two bits.
class CGrCtStaffPane : public CGrCtDocPane {
public:
    static constexpr int kVelocity = 0x10;
    static constexpr int kTempo = 0x20;

    CGrCtStaffPane(GrCtManager& manager, std::uint32_t key, QWidget* parent);
    std::uint32_t Key() const { return m_key; }
    virtual int Kind() const = 0;
    // The staff drawn behind the curve (line view), at the zoom
    // `parameter` packs (numerator in the high 16 bits, denominator low).
    void SetStaffBehind(bool on, int parameter);
    bool StaffBehind() const { return m_staffBehind; }
    // Ranges, axes, style and curve for the staff; false when the staff is gone.
    virtual bool SetUp(bool useActiveColours) = 0;
    // The curve read again from the score (unmodified afterwards).
    virtual void Reload() = 0;
    // The curve written into `score` (its row 3 goes to the pane's staff).
    virtual void WriteBack(CEMFScore& score) = 0;

    void DrawBackground(DeviceContext& dc, int x, int y) override;
    // The score's cursor row 0 goes to the pane's staff.
    void Activate(bool redraw) override;
    // The point pane of the status bar shows "x,value" inside the plot and
    // is emptied outside it.
    bool ReportPosition(bool insideX, double x, bool insideValue, std::int32_t value) override;

protected:
    // Puts `row` of `score` on the pane's staff; false when it is gone.
    bool SeekStaff(CEMFScore& score, int row) const;
    CEMFScore& Score() const;
    CEMFDoc* ScoreDocument() const;

    GrCtManager& m_manager;
    std::uint32_t m_key;
    bool m_staffBehind = false;
    int m_behindParameter = 0;
};

class CGrCtVelocityPane : public CGrCtStaffPane {
public:
    using CGrCtStaffPane::CGrCtStaffPane;
    int Kind() const override { return kVelocity; }
    bool SetUp(bool useActiveColours) override;
    void Reload() override;
    void WriteBack(CEMFScore& score) override;
    unsigned ClipboardFormat() const override;
    // One undo step: every edited pane written back and its staff rendered again.
    void Commit() override;
};

class CGrCtTempoPane : public CGrCtStaffPane {
public:
    using CGrCtStaffPane::CGrCtStaffPane;
    int Kind() const override { return kTempo; }
    bool SetUp(bool useActiveColours) override;
    void Reload() override;
    void WriteBack(CEMFScore& score) override;
    unsigned ClipboardFormat() const override;
    // Through a work copy of the score document: one undoable edit.
    void Commit() override;
};

// The clipboard format registered under `name` (once for the process).
unsigned RegisteredPaneFormat(const char* name);

}  // namespace lyr
