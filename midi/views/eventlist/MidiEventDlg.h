#pragma once
// The Event dialog: every field of one MIDI event at once, in a grid of
// nine label and value cells. The dialog knows no event kinds: the event
// names its fields and makes their editors; OK applies them in field order,
// Cancel applies nothing.

#include <array>
#include <memory>

#include "midi/sequencer/ColumnEditor.h"
#include "platform/ui/Dialog.h"

class QLabel;

namespace lyr {

class CMidDoc;
class CMidiEvent;
class MidiView;

class CMidiEventDlg : public CDialog {
public:
    static constexpr int kFields = 10;

    CMidiEventDlg();
    ~CMidiEventDlg() override;

    CMidDoc* m_document = nullptr;
    MidiView* m_owner = nullptr;
    int m_track = 127;
    CMidiEvent* m_event = nullptr;

    // The editor of a field (none for field 0 and for fields without one)
    // and the label of fields 1 to 9.
    ColumnEditor* Editor(int field) const { return m_editors[static_cast<std::size_t>(field)].get(); }
    QLabel* Label(int field) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::array<std::unique_ptr<ColumnEditor>, kFields> m_editors;
    std::array<QLabel*, kFields> m_labels{};
    std::array<QLabel*, kFields> m_cells{};
};

}  // namespace lyr
