#pragma once
// The list-box counterpart of the in-place combo box: a choice commits when
// an item is activated and when the list loses the focus.

#include <QListWidget>

#include <string>

#include "midi/sequencer/ColumnEditor.h"
#include "platform/ui/Wnd.h"

namespace lyr {

class CMidDoc;

class CMidFieldListBox : public CWndOn<QListWidget>, public ColumnEditor {
public:
    CMidFieldListBox();

    virtual bool Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track);

    void SetText(const std::string& text) override;
    std::string GetText() const override;
    void SelectRow(int row) override;
    int GetSelectedRow() const override { return currentRow(); }

    bool PreTranslateMessage(const KeyMsg& msg) override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    CMidDoc* m_document = nullptr;

private:
    void Commit();
};

}  // namespace lyr
