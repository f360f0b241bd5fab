#pragma once
// The credits, opened from the About box's icon: five pages of texts shown
// one after the other with Next ("Publisher", then "Developers", then
// "Music"), Next on the last page closing. The texts are kept scrambled in
// the string table; Shift + double click turns an edited text into that
// stored form and puts it on the clipboard.

#include <QPlainTextEdit>
#include <QPushButton>

#include <string>
#include <string_view>

#include "platform/ui/Dialog.h"

namespace lyr {

inline constexpr int kCreditsPages = 5;

// Codes below 32 (line breaks) stay; every other code is combined with a key
// below 32, so it stays 32 or above. The same call undoes it.
std::string UnscrambleCredits(std::string_view stored);
// The stored form of a text: scrambled, then backslashes, carriage returns
// and line feeds written as the escapes "\\", "\r" and "\n".
std::string CreditsStoredForm(std::string_view text);

class CCreditsDlg : public CDialog {
public:
    explicit CCreditsDlg(QWidget* parent = nullptr);

    int NextPage() const { return m_nPage; }
    QPlainTextEdit* Text() const { return m_pText; }
    QPushButton* NextButton() const { return m_pNext; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPage(int page);
    void TurnIntoStoredForm();

    int m_nPage = 0;
    QPlainTextEdit* m_pText;
    QPushButton* m_pNext;
};

}  // namespace lyr
