#pragma once
// What the in-place field editors share: their Tab key, their host, and one
// committed value as one undo group.

#include "platform/ui/WinDefs.h"

#include "platform/core/Geometry.h"

class QWidget;

namespace lyr {

class CMidiEvent;
class CWnd;
class MidiView;
class ColumnEditor;
class FieldEditorHost;
struct KeyMsg;

// The editor's creation: a visible child of `parent` over `rect` with the
// id, taking the focus by tab and click, for the event's field of `owner`'s
// track. False without a parent.
bool PlaceEditor(QWidget& window, ColumnEditor& editor, UINT id, const RECT& rect, CWnd* parent, CMidiEvent* event,
                 int field, MidiView* owner, int track);

// The list the editor lies over; null inside a dialog.
FieldEditorHost* HostOf(const QWidget& editor);

// Key-down, key-up and character messages of the Tab key.
bool IsTabMessage(const KeyMsg& msg);

// Tab's key-down: the next sibling window (the first after the last) takes
// the focus, and the host's next editors start at the field after this one.
void TabToNextSibling(QWidget& editor, int field);

// The event takes the editor's value, in one undo group; the event's
// answer (0: nothing changed).
int ApplyInUndoGroup(ColumnEditor& editor);

// A combo's or list's choice committed: applied in one undo group, then,
// while the editor lives, its event's row selected in the host.
void CommitChoice(QWidget& window, ColumnEditor& editor);

}  // namespace lyr
