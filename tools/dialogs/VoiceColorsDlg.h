#pragma once
// Define Voice Colors (the colours of voices 1 to 4 and of symbols without
// a voice) and, on its other form, Define Hidden Symbols Color (hidden
// symbols per voice and in general): five colour lists over the colours of
// the "VOVView" block. "Other..." opens the program's colour dialog;
// "&Reset" puts the built-in colours back, or with Shift and Ctrl held gives
// every list the first list's colour. OK writes the colours to the block.

#include <array>
#include <cstdint>
#include <span>

#include "platform/ui/Dialog.h"

namespace lyr {

class CColorComboBox;

inline constexpr int kVoiceColoursForm = 216;
inline constexpr int kHiddenColoursForm = 20781;

class CVoiceColorsDlg : public CDialog {
public:
    // `builtin`: the built-in "VOVView" block that "&Reset" reads.
    CVoiceColorsDlg(int form, std::span<const std::uint8_t> builtin, QWidget* parent = nullptr);

    CColorComboBox* Combo(int i) const { return m_combos[static_cast<std::size_t>(i)]; }
    // The "VOVView" colour entry each list edits.
    static std::array<int, 5> Entries(int form);
    void Reset();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Chosen(int combo, int item);

    int m_form;
    std::span<const std::uint8_t> m_builtin;
    std::array<CColorComboBox*, 5> m_combos{};
};

// Runs the dialog on the view settings; true when OK wrote the colours.
bool RunVoiceColorsDialog(bool hiddenSymbols, std::span<const std::uint8_t> builtin, QWidget* parent = nullptr);

}  // namespace lyr
