#pragma once
// The "Text style" dialog of the text and lyric tools: the style of the text
// being edited chosen from the score's styles, which it adds, modifies and
// deletes on a working copy, saves to the text-style library and imports
// from it, with an example drawn in the chosen style. OK writes the working
// styles back over the score's table and appends the new ones; the styles
// deleted are handed back (`Deleted`) for the caller to remove from the
// score with their texts, in order. The "Style name" dialog asks for a new
// style's name.

#include <string>
#include <vector>

#include "model/score/TextStyleLib.h"
#include "platform/ui/Dialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace lyr {

class CStyleNameDlg : public CDialog {
public:
    explicit CStyleNameDlg(QWidget* parent = nullptr);
    std::string m_name;
    QLineEdit* Edit() const { return m_edit; }

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QLineEdit* m_edit;
};

class CTextStyleExample;

class CTextStyleDlg : public CDialog {
public:
    static constexpr UINT kAdd = 1024, kModify = 1025, kDelete = 1026, kSave = 2012, kLoad = 2016, kList = 1120;

    CTextStyleDlg(CTextStyleLib* target, std::string exampleText, QWidget* parent = nullptr);
    ~CTextStyleDlg() override;

    // Set before DoModal; after OK, the chosen style's index in the score's table.
    int m_current = 0;
    // Non-zero: the lyric tool's dialog, which only modifies the current style.
    int m_lyricMode = 0;

    // Indexes of the score's styles deleted, each as the score's table
    // stands after the ones before it were removed.
    const std::vector<int>& Deleted() const { return m_deleted; }
    const CTextStyleLib& Working() const { return m_working; }
    QListWidget* List() const { return m_list; }
    // Selects the list item of working style `index`.
    void SelectStyle(int index);

    void AddStyle();
    void ModifyStyle();
    void DeleteStyle();
    void SaveStyle();
    void LoadStyles();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void AddItem(int index);
    void RenderExample();
    void SelectionChanged();

    CTextStyleLib* m_target;
    CTextStyleLib m_working;
    std::string m_exampleText;
    int m_lastInherited = -1;
    std::vector<int> m_deleted;
    std::vector<int> m_origin;
    QListWidget* m_list;
    CTextStyleExample* m_example;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_save;
};

}  // namespace lyr
