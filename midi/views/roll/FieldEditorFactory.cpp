/*
 * Turns a column editor kind and a place into a ready in-place editor. Create picks the class,
 * going by the event's meta type where the kind alone does not settle it, and Make builds the
 * editor and runs its own Create with the place's values. The caller owns the result and must
 * expect null, either because no editor fits or because the chosen one could not be set up.
 */
#include "midi/views/roll/FieldEditorFactory.h"

#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/views/controls/ChanComboBox.h"
#include "midi/views/fields/MidDenominatorComboBox.h"
#include "midi/views/dialogs/InstrumentComboBox.h"
#include "midi/views/fields/MidFieldEdit.h"
#include "midi/views/roll/MetaPickers.h"
#include "midi/views/roll/NoteComboBox.h"

namespace lyr {
namespace {

// Editor needs a default constructor and a Create that takes these six values in this order and
// tells whether it succeeded.
template <class Editor>
std::unique_ptr<ColumnEditor> Make(const ColumnEditorPlace& place) {
    auto editor = std::make_unique<Editor>();
    // On failure the unique_ptr destroys the unfinished editor.
    if (!editor->Create(place.rect, place.parent, place.object, place.column, place.view, place.track)) return nullptr;
    return editor;
}

}  // namespace

std::unique_ptr<ColumnEditor> FieldEditorFactory::Create(ColumnEditorKind kind, const ColumnEditorPlace& place) {
    switch (kind) {
    case ColumnEditorKind::Edit: return Make<CMidFieldEdit>(place);
    case ColumnEditorKind::Key: return Make<CMidNoteComboBox>(place);
    case ColumnEditorKind::Numerator: return Make<CMidNumeratorComboBox>(place);
    case ColumnEditorKind::Sharps: return Make<CMidAccidentalsComboBox>(place);
    case ColumnEditorKind::Choice: {
        // The second byte of a signature: a time signature's denominator, a key's mode.
        const auto* meta = dynamic_cast<const CMetaEvent*>(place.object);
        // The cast gives null for an event that is not a CMetaEvent; such events, like other meta
        // types, get no choice editor.
        if (meta && meta->m_byMetaType == CMetaEvent::kTimeSignature) return Make<CMidDenominatorComboBox>(place);
        if (meta && meta->m_byMetaType == CMetaEvent::kKeySignature) return Make<CMidModeComboBox>(place);
        return nullptr;
    }
    case ColumnEditorKind::Channel: return Make<CChanComboBox>(place);
    case ColumnEditorKind::Program: return Make<CInstrumentComboBox>(place);
    }
    return nullptr;
}

FieldEditorFactory& ProgramFieldEditors() {
    // Built on the first call and shared by every caller; it holds no state between requests.
    static FieldEditorFactory factory;
    return factory;
}

}  // namespace lyr
