// The event list's columns: titles, typed texts and the in-place editors
// of the cells, over the column values each event class defines.

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "midi/sequencer/ColumnEditor.h"
#include "midi/sequencer/HandleList.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

// A decimal number with leading spaces and an optional sign, and nothing
// after it; false for anything else or a number out of range.
bool ParseDecimal(const std::string& text, std::int32_t& value) {
    // The parse stops at the first NUL, so end must reach it: "12" gives 12, while "12 " and "12a"
    // leave end on a character and fail. Empty text leaves end at begin and fails too.
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(begin, &end, 10);
    // ERANGE covers only numbers too large for a long. Where long has 64 bits, 3000000000 parses
    // without an error, so the INT_MIN and INT_MAX tests are what keep the cast below from
    // changing the value.
    if (end == begin || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
    // strtol also skips tabs and line breaks; only spaces lead a number.
    for (const char* p = begin; p != end && std::isspace(static_cast<unsigned char>(*p)); ++p) {
        if (*p != ' ') return false;
    }
    value = static_cast<std::int32_t>(number);
    return true;
}

// True when the song's time range is empty (start at or past end) and no events are selected. The
// time column asks this before it moves the range, so that a range or selection already made
// survives an edit.
bool TimeSelectionFree() {
    MidiSequencerHooks& calls = MidiCalls();
    std::int32_t start = 0;
    std::int32_t end = 0;
    calls.GetTimeRange(start, end);
    const CHandleList* selection = calls.SelectionList();
    return start >= end && (!selection || selection->IsEmpty());
}

}  // namespace

// The fallback is declared before the slot because the slot keeps its address: it is built first
// and destroyed last.
HookSlot<ColumnEditorFactory>& ColumnEditorSlot() {
    static ColumnEditorFactory fallback;
    static HookSlot<ColumnEditorFactory> slot(&fallback);
    return slot;
}

// A column's number is its place in this table, and the same numbers are tested throughout: 0
// status, 1 channel, 2 time, 3 duration, 4 to 9 the parameters. A number outside the table gives
// an empty title.
void CMidiEvent::GetColumnTitle(std::string& text, std::int32_t column) const {
    static constexpr const char* kTitles[] = {"Status", "Channel", "Time", "Duration", "P1",
                                              "P2",     "P3",      "P4",   "P5",       "P6"};
    text = column >= 0 && column < 10 ? kTitles[column] : "";
}

// Turns typed text into a column value without changing the event. Time has its own parser, a text
// column passes kTextColumn through in place of a number, and the rest must be decimal. All three
// results still go through IsValidColumnValue. The value is written only on success, and a null
// pointer just asks whether the text would do.
bool CMidiEvent::CheckColumnText(std::int32_t column, const std::string& text, std::int32_t* value) const {
    std::int32_t number = 0;
    if (column == 2) {
        number = ParseMidiTime(text, false);
    } else if (GetColumnValue(column) == kTextColumn) {
        number = kTextColumn;
    } else if (!ParseDecimal(text, number)) {
        return false;
    }
    if (!IsValidColumnValue(column, number)) return false;
    if (value) *value = number;
    return true;
}

// Returns the hint of the change, or 0 when nothing was changed. A text column has no number to
// set, so it ends here with 0 even though its text passed the check.
int CMidiEvent::SetColumnText(std::int32_t column, const std::string& text) {
    std::int32_t value = 0;
    if (!CheckColumnText(column, text, &value) || value == kTextColumn) return 0;
    return SetColumnValue(column, value);
}

// Handles status and time; a valid value for another column still returns 0 here. A value equal to
// the current one also returns 0, which ApplyColumnEditor takes as nothing to announce.
int CMidiEvent::SetColumnValue(std::int32_t column, std::int32_t value) {
    if (!IsValidColumnValue(column, value)) return 0;
    if (column == 0) {
        if (value == m_byKind) return 0;
        // ValueChanged is called while the old status is still in place, and its hint is kept for
        // the return.
        const int hint = ValueChanged();
        m_byKind = static_cast<std::uint8_t>(value);
        return hint;
    }
    if (column != 2) return 0;
    // This comes before the test for an unchanged time, so entering the same time again still
    // moves an empty song range to it.
    if (TimeSelectionFree()) MidiCalls().SongSelectRange(value, value);
    if (value == GetAbsTime()) return 0;
    // The undo record has to be taken before SetAbsTime, while the event still has its old time.
    // The track is not resorted here; ApplyColumnEditor does that after the call.
    UndoRecordChange(nullptr);
    SetAbsTime(value);
    return kHintEventMoved;
}

// Without an object the editor works on whatever the track holds at this event's node, and there
// is none if the track or the object is missing. Kind, track and contents then all come from that
// object, not from this one.
std::unique_ptr<ColumnEditor> CMidiEvent::CreateColumnEditor(std::int32_t column, MidiView* view, const RECT& rect,
                                                             CWnd* parent, CMidiEvent* object) {
    if (!object) {
        const CMidiTrack* track = GetTrackObject();
        object = track ? track->EventAt(m_nNode) : nullptr;
        if (!object) return nullptr;
    }
    // The status is never edited in place. The time column is let through without asking whether
    // it has a value.
    if (column == 0 || (column != 2 && object->GetColumnValue(column) == kNoColumn)) return nullptr;
    ColumnEditorPlace place{parent, rect, object, object->m_byTrack, column, view};
    std::unique_ptr<ColumnEditor> editor = ColumnEditorSlot().Get()->Create(object->GetColumnChoice(column).kind, place);
    if (!editor) return nullptr;
    // The editor learns its object, track, column and view before it is filled, so
    // FillColumnEditor gets one that already knows its cell.
    editor->object = object;
    editor->track = object->m_byTrack;
    editor->column = column;
    editor->view = view;
    object->FillColumnEditor(column, *editor);
    return editor;
}

// An editor with a list gets the row of the current value; a plain one gets the same text the cell
// shows. False means that the column has nothing to edit.
bool CMidiEvent::FillColumnEditor(std::int32_t column, ColumnEditor& editor) {
    const std::int32_t value = GetColumnValue(column);
    if (column == 0 || value == kNoColumn) return false;
    const ColumnChoice choice = GetColumnChoice(column);
    if (choice.kind != ColumnEditorKind::Edit) {
        editor.SelectRow(choice.RowOf(value));
        return true;
    }
    std::string text;
    GetColumnText(text, column);
    editor.SetText(text);
    if (column == 2 && TimeSelectionFree()) MidiCalls().SongSelectRange(GetAbsTime(), GetAbsTime());
    return true;
}

// The way back from FillColumnEditor: a selected row is mapped to a value, while typed text goes
// through CheckColumnText first. The hint is returned, or 0 if the event stayed as it was.
int CMidiEvent::ApplyColumnEditor(std::int32_t column, ColumnEditor& editor) {
    if (column == 0 || GetColumnValue(column) == kNoColumn) return 0;
    const ColumnChoice choice = GetColumnChoice(column);
    int hint = 0;
    if (choice.kind != ColumnEditorKind::Edit) {
        const int row = editor.GetSelectedRow();
        if (row < 0) return 0;
        hint = SetColumnValue(column, choice.ValueOf(row));
    } else {
        hint = SetColumnText(column, editor.GetText());
    }
    if (hint == 0) return 0;
    if (column == 2) {
        // A new time can leave the event out of order in its track, so it is resorted before the
        // views hear of the change. The other columns cannot affect the order and skip this.
        if (CMidiTrack* track = GetTrackObject()) track->ResortObject(m_nNode);
        NotifyViews(hint, nullptr, 0);
    } else {
        NotifyViews(hint, editor.view, 0);
    }
    return hint;
}

// The channel classes.

bool CChannelEvent::CheckColumnText(std::int32_t column, const std::string& text, std::int32_t* value) const {
    // Channels are typed from 1 but stored from 0: "10" yields 9. "0" becomes -1 and is left to
    // the range check.
    if (column != 1) return CMidiEvent::CheckColumnText(column, text, value);
    // ParseDecimal would take a sign or leading spaces; a channel must begin with a digit, so "+3"
    // and " 3" are refused.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return false;
    std::int32_t number = 0;
    if (!ParseDecimal(text, number) || !IsValidColumnValue(1, number - 1)) return false;
    if (value) *value = number - 1;
    return true;
}

ColumnChoice CChannelEvent::GetColumnChoice(std::int32_t column) const {
    return column == 1 ? ColumnChoice{ColumnEditorKind::Channel, 0, 1} : CMidiEvent::GetColumnChoice(column);
}

ColumnChoice CPolyPressureEvent::GetColumnChoice(std::int32_t column) const {
    return column == 4 ? ColumnChoice{ColumnEditorKind::Key, 107, -1} : CChannelEvent::GetColumnChoice(column);
}

ColumnChoice CProgramChangeEvent::GetColumnChoice(std::int32_t column) const {
    return column == 5 ? ColumnChoice{ColumnEditorKind::Program, 0, 1} : CChannelEvent::GetColumnChoice(column);
}

void CNoteEvent::GetColumnTitle(std::string& text, std::int32_t column) const {
    if (column == 4) text = "Pitch";
    else if (column == 5) text = "Velocity";
    else CChannelEvent::GetColumnTitle(text, column);
}

// Duration and velocity have their own parsers; duration passes true to ParseMidiTime where the
// time column passes false. Pitch and the rest fall through to the channel class, and from there
// to the base.
bool CNoteEvent::CheckColumnText(std::int32_t column, const std::string& text, std::int32_t* value) const {
    std::int32_t number = 0;
    if (column == 3) number = ParseMidiTime(text, true);
    else if (column == 5) number = ParseMidiVelocity(text);
    else return CChannelEvent::CheckColumnText(column, text, value);
    if (!IsValidColumnValue(column, number)) return false;
    if (value) *value = number;
    return true;
}

ColumnChoice CNoteEvent::GetColumnChoice(std::int32_t column) const {
    return column == 4 ? ColumnChoice{ColumnEditorKind::Key, 107, -1} : CChannelEvent::GetColumnChoice(column);
}

// The same column means different things in different meta events, so the meta type is tested
// along with the number. Other meta types keep the base class's choice.
ColumnChoice CMetaEvent::GetColumnChoice(std::int32_t column) const {
    if (m_byMetaType == kTimeSignature && column == 5) return {ColumnEditorKind::Numerator, 1, 1};
    if (m_byMetaType == kKeySignature && column == 5) return {ColumnEditorKind::Sharps, -7, 1};
    if ((m_byMetaType == kTimeSignature || m_byMetaType == kKeySignature) && column == 6) {
        return {ColumnEditorKind::Choice, 0, 1};
    }
    return CMidiEvent::GetColumnChoice(column);
}

}  // namespace lyr
