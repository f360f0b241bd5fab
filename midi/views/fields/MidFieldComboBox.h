#pragma once
// The in-place combo box of an event's field, and the base of the pickers
// (channels, ports, keys, notes, meter): a choice commits when the list
// closes, when an item is picked and when the combo loses the focus, each
// as one undo group, and the event's row is selected again.

#include <QComboBox>

#include <string>

#include "midi/sequencer/ColumnEditor.h"
#include "platform/ui/Wnd.h"

namespace lyr {

class CMidDoc;

inline constexpr UINT kFieldComboId = 20877;

class CMidFieldComboBox : public CWndOn<QComboBox>, public ColumnEditor {
public:
    CMidFieldComboBox();

    // A visible drop-down list over `rect` of the parent, for the event's
    // field of `owner`'s track; it belongs to the current MIDI document.
    virtual bool Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track);

    // The item of that text (none: no selection).
    void SetText(const std::string& text) override;
    std::string GetText() const override;
    void SelectRow(int row) override;
    int GetSelectedRow() const override { return currentIndex(); }

    bool PreTranslateMessage(const KeyMsg& msg) override;
    void hidePopup() override;

    CMidDoc* GetDocument() const { return m_document; }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    // Adds items with the drawing held until the last.
    void AddItems(const QStringList& texts);
    CMidDoc* m_document = nullptr;

private:
    void Commit();
};

}  // namespace lyr
