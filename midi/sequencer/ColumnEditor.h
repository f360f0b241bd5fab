#pragma once
// The in-place editors of the event list's cells. The events decide which
// editor a cell gets and what it shows and gives back (MidiEvent.h, the
// column operations); the editors themselves are windows, made by a factory
// that the MIDI views install (ColumnEditorSlot). Without one no editor is
// made and the cell stays as it is.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CMidiEvent;
class CWnd;
class MidiView;

// Control id of the single-line edit.
inline constexpr int kColumnEditId = 20872;

enum class ColumnEditorKind {
    Edit,     // a single-line edit of the cell's text
    Channel,  // channel slots 0 to 15, shown 1 to 16
    Program,  // programs 0 to 127
    Key,      // keys from 107 down
    Numerator,
    Sharps,
    Choice,  // a combo box of a small value from 0
};

// How a combo box's rows give a column's value: base + step x row.
struct ColumnChoice {
    ColumnEditorKind kind = ColumnEditorKind::Edit;
    std::int32_t base = 0;
    std::int32_t step = 1;
    std::int32_t ValueOf(int row) const { return base + step * row; }
    int RowOf(std::int32_t value) const { return static_cast<int>((value - base) / step); }
};

// One open editor, and what it was opened for.
class ColumnEditor {
public:
    virtual ~ColumnEditor() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() const = 0;
    // The selected row of a combo box (-1 none); an edit has none.
    virtual void SelectRow(int row) = 0;
    virtual int GetSelectedRow() const = 0;

    CMidiEvent* object = nullptr;
    int track = 127;
    int column = 0;
    MidiView* view = nullptr;
};

struct ColumnEditorPlace {
    CWnd* parent = nullptr;
    RECT rect{};
    CMidiEvent* object = nullptr;
    int track = 127;
    int column = 0;
    MidiView* view = nullptr;
};

class ColumnEditorFactory {
public:
    virtual ~ColumnEditorFactory() = default;
    // An editor of the kind in the place, in the view's font; null when none was made.
    virtual std::unique_ptr<ColumnEditor> Create(ColumnEditorKind /*kind*/, const ColumnEditorPlace& /*place*/) {
        return nullptr;
    }
};

HookSlot<ColumnEditorFactory>& ColumnEditorSlot();

class ScopedColumnEditorFactory : public ScopedHook<ColumnEditorFactory> {
public:
    explicit ScopedColumnEditorFactory(ColumnEditorFactory* factory) : ScopedHook(ColumnEditorSlot(), factory) {}
};

}  // namespace lyr
