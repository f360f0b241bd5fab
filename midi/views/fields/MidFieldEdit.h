#pragma once
// The in-place edit of an event's field (numbers, times, texts): it checks
// every typed change against the field, commits on Enter and when it loses
// the focus (one undo group each), and reloads the field on Escape.

#include <QLineEdit>
#include <QString>

#include <string>

#include "midi/sequencer/ColumnEditor.h"
#include "platform/ui/Wnd.h"

namespace lyr {

class CMidFieldEdit : public CWndOn<QLineEdit>, public ColumnEditor {
public:
    CMidFieldEdit();

    // A visible, framed edit of the field over `rect` of the parent, for the
    // event's field of `owner`'s track.
    bool Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track);

    void SetText(const std::string& text) override;
    std::string GetText() const override;
    void SelectRow(int /*row*/) override {}
    int GetSelectedRow() const override { return -1; }

    bool PreTranslateMessage(const KeyMsg& msg) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The warning of a rejected keystroke.
    virtual void Beep();

private:
    void OnTextEdited(const QString& text);
    // Enter and focus loss: the event takes the text, the editors close and
    // the event's row is selected again.
    void Commit();
    bool HasKeyOwner() const { return object && view; }

    // The last text the field's check passed, and its cursor.
    QString m_accepted;
    int m_acceptedCursor = 0;
};

}  // namespace lyr
