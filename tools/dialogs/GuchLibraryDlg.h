#pragma once
// Advanced Library Management: exports the guitar-chord library to a file,
// imports one in its place, resets it to the built-in chords or clears it.
// DoModal answers what was done: 0 nothing, 1 exported, 2 imported,
// 3 reset, 4 cleared. An import that cannot be read whole says why and
// leaves the library as it was (and the dialog open).

#include "platform/ui/Dialog.h"

namespace lyr {

class CGuchLibrary;

class CGuchLibraryDlg : public CDialog {
public:
    static constexpr int kNothing = 0, kExported = 1, kImported = 2, kReset = 3, kCleared = 4;

    CGuchLibraryDlg(CGuchLibrary* library, QWidget* parent = nullptr);

    void Export();
    void Import();
    void Reset();
    void Clear();

protected:
    // Close, Escape and the close box end with what was done so far.
    void OnOK() override { EndDialog(m_result); }
    void OnCancel() override { EndDialog(m_result); }

private:
    CGuchLibrary* m_library;
    int m_result = kNothing;
};

}  // namespace lyr
