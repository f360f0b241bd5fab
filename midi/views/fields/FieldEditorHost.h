#pragma once
// What an in-place field editor asks of the list it lies over: the list
// implements this beside its window, and the editors find it as their
// parent window. Inside a dialog the parent is no host, and the editors only
// apply their values.

namespace lyr {

class CMidiEvent;

class FieldEditorHost {
public:
    virtual ~FieldEditorHost() = default;
    // The field the next opening of editors starts at.
    virtual void SetFocusField(int field) = 0;
    // Closes the open editors, applying their values when asked. The editor
    // that asks may be among them: the host lets them go with deleteLater.
    virtual void CloseEditors(bool apply) = 0;
    // Finds the event's row from the first row and puts the caret there,
    // selecting it (the other rows deselected first when asked); the row's
    // next repaint opens fresh editors. Nothing when the event has no row.
    virtual void ShowEventRow(CMidiEvent* event, bool deselectOthers) = 0;
};

}  // namespace lyr
