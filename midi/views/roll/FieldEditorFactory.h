#pragma once
// The program's in-place editors of the event columns (ColumnEditorSlot):
// the edit, the channel picker, the note, sharps, mode, numerator and
// denominator choices, and the instrument picker for program numbers.

#include "midi/sequencer/ColumnEditor.h"

namespace lyr {

class FieldEditorFactory : public ColumnEditorFactory {
public:
    std::unique_ptr<ColumnEditor> Create(ColumnEditorKind kind, const ColumnEditorPlace& place) override;
};

FieldEditorFactory& ProgramFieldEditors();

}  // namespace lyr
