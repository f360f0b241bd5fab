#pragma once
// The Create New Event dialog: the kind of event to insert into the event
// list, and for a controller or meta event which one. It only exchanges
// values: the caller sets the offered kinds (the list's kind filter) and
// the kind to preselect, and reads the chosen kind and subtype after OK.

#include <cstdint>

#include "platform/ui/Dialog.h"

class QLabel;
class QListWidget;

namespace lyr {

class CWnd;

class CNewEventDlg : public CDialog {
public:
    explicit CNewEventDlg(CWnd* parent = nullptr);

    // In: the kind bits whose events may be made (the list's filter).
    std::uint16_t m_offered = 0;
    // In: the string id of the kind to preselect; out: the chosen kind, 0 none.
    int m_kind = 0;
    // Out: the chosen controller's or meta kind's string id, 0 none.
    int m_subtype = 0;

    QListWidget* Kinds() const { return m_kinds; }
    QListWidget* Subtypes() const { return m_subtypes; }
    QLabel* SubtypeLabel() const { return m_subtypeLabel; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillKinds();
    void FillSubtypes();

    QListWidget* m_kinds = nullptr;
    QListWidget* m_subtypes = nullptr;
    QLabel* m_subtypeLabel = nullptr;
};

}  // namespace lyr
