#pragma once
// The Virtual Drum Kit Definition dialog: the kit's (instrument, key) rows,
// a new key taken by pressing it (Shift and Ctrl as modifiers), an
// instrument chosen from a list laid over its row. Its own copy of the kit
// is on while it is open, so the assigned keys sound. OK stores the kit in
// the application's settings once no key and no instrument is used twice.

#include <cstdint>

#include "midi/views/controls/DrumKeyMap.h"
#include "platform/ui/Dialog.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace lyr {

class CDrumKitListBox;

class CDrumKitDefinitionDlg : public CDialog {
public:
    static constexpr int kNoChange = -1;

    explicit CDrumKitDefinitionDlg(QWidget* parent = nullptr);

    // Every key press and release is the dialog's: a key taken for the row,
    // Escape, or the kit's pad.
    bool PreTranslateMessage(const KeyMsg& msg) override;

    void OnChangeKey();
    void OnChangeInstrument();
    void OnAdd();
    void OnDelete();
    void OnDefault();
    // A double-click on a row: its key column changes the key, else the instrument.
    void OnListDoubleClick(int row, bool keyColumn);

    bool IsTakingKey() const { return m_bTakingKey; }
    bool IsChangingInstrument() const { return m_bChangingInstrument; }
    const CDrumKeyMap& WorkingKit() const { return m_kit; }

    CDrumKitListBox* m_pList;
    QComboBox* m_pInstrument;
    QLabel* m_pKeyPrompt;
    QPushButton* m_pChangeKey;
    QPushButton* m_pChangeInstrument;
    QPushButton* m_pAdd;
    QPushButton* m_pDelete;
    QPushButton* m_pDefault;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // Ends the key taking or the instrument change first; else the dialog.
    void OnCancel() override;

private:
    void UpdateControls();
    // A key code, or kNoChange.
    void EndKeyTaking(int code);
    // A note, or kNoChange.
    void EndInstrumentChange(int note);
    void RebuildKit();
    // The duplicate check of OK: false, with its message shown, when a key
    // or an instrument is used twice.
    bool CheckDuplicates();

    CDrumKeyMap m_kit;
    bool m_bAdding = false;
    bool m_bChangingInstrument = false;
    bool m_bTakingKey = false;
};

}  // namespace lyr
