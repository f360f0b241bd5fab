#pragma once
// The Text Style Library dialog: the library's styles in a sorted list from
// which the user picks styles to import (OK) and removes styles from the
// library (Remove; Cancel puts the removed ones back, at the library's end).
// Each list item keeps the index of its style in the library, so styles
// whose names begin alike, or are equal, are told apart.

#include "model/score/TextStyleLib.h"
#include "platform/ui/Dialog.h"

class QListWidget;

namespace lyr {

class CTextStylesLibDialog : public CDialog {
public:
    CTextStylesLibDialog(CTextStyleLib* library, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    // Selects the items of these library indexes.
    void SelectStyles(const std::vector<int>& indexes);
    void Remove();

    // After OK: copies of the styles picked, in library order.
    CTextStyleLib m_picked;
    CTextStyleLib m_removed;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Fill();
    // The library indexes of the selected items, ascending.
    std::vector<int> SelectedStyles() const;

    CTextStyleLib* m_library;
    QListWidget* m_list;
};

}  // namespace lyr
