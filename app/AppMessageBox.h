#pragma once
// The program's message box: a modal dialog that lays itself out from its
// texts, with an optional do-not-show-again check box whose state goes back
// to the caller, standard or custom captions on up to three buttons, a
// chosen default button and single disabled buttons. It answers the ID code
// of the pressed button by button set and position (-1 when it did not run).
//
// The box stores nothing: callers keep the do-not-show-again answers as bits
// of the Application block's flag word (AppServices.h IsWarningShown and
// SuppressWarning): ask only while the bit is set, pass an int holding 0,
// and clear the bit when it comes back non-zero.

#include <cstdint>
#include <string>

#include "app/MessageBoxLayout.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QShowEvent;

namespace lyr {

// Button sets (low 4 bits of a style) and icons (bits 4 to 7).
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONASTERISK = 0x40;

class CMessageBoxDlg : public CDialog {
public:
    explicit CMessageBoxDlg(QWidget* pParent = nullptr);

    int m_bDontShow = 0;          // the check box: in on entry, out on return
    int m_nDefaultButton = -1;    // 2 or 3: that button is the default; else the first
    std::uint8_t m_nEnableMask = 7;  // 4 first, 2 second, 1 third button enabled
    int m_bArmed = 0;             // set by the Show operations; the box runs only armed
    int m_bShowCheck = 1;         // 0: no check box
    std::string m_strCaption;
    std::string m_strText;
    std::string m_strCheck;
    UINT m_nStyle = 0;
    int m_bCustomButtons = 0;
    std::string m_strButton1;
    std::string m_strButton2;
    std::string m_strButton3;

    // Each arms the box, runs it and answers its code.
    int Show(const std::string& caption, const std::string& text, const std::string& check, UINT nStyle,
             int nCheckState);
    int ShowIds(UINT nCaptionID, UINT nTextID, UINT nCheckID, UINT nStyle, int nCheckState);
    // Button set 3 with three captions, 4 when the third is null, 0 when the second is null.
    int ShowCustomButtons(UINT nCaptionID, UINT nTextID, UINT nCheckID, const char* pszButton1,
                          const char* pszButton2, const char* pszButton3, int nCheckState);
    // The same by caption string numbers (0 for none); `nExtraStyle` is OR-ed in.
    int ShowButtonIds(UINT nCaptionID, UINT nTextID, UINT nCheckID, UINT nButton1ID, UINT nButton2ID,
                      UINT nButton3ID, UINT nExtraStyle, int nCheckState, int nDefaultButton);
    // Three custom captions, no check box (set m_nDefaultButton and m_nEnableMask first).
    int ShowThreeButtons(UINT nCaptionID, UINT nTextID, UINT nButton1ID, UINT nButton2ID, UINT nButton3ID);
    // Two custom captions, no check box.
    int ShowTwoButtons(UINT nCaptionID, const std::string& text, UINT nButton1ID, UINT nButton2ID);

    // -1 at once when not armed.
    int DoModal() override;

    // The controls (positions 0 to 2) and the layout of the last opening.
    QPushButton* Button(int nPosition) const;
    QCheckBox* CheckBox() const { return m_pCheck; }
    QLabel* TextLabel() const { return m_pText; }
    QLabel* IconLabel() const { return m_pIcon; }
    const MessageBoxLayout& Layout() const { return m_layout; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange& dx) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnButton(int nPosition);
    MessageBoxMetrics ScreenMetrics() const;

    QPushButton* m_pButtons[3];
    QLabel* m_pIcon;
    QLabel* m_pText;
    QCheckBox* m_pCheck;
    MessageBoxLayout m_layout;
};

// The free functions: a box on the stack with the main window as parent.
// `pDontShow` gives the check box's state on entry and receives it on
// return; null opens it checked and returns nothing.
int AppMessageBox(UINT nCaptionID, UINT nTextID, UINT nCheckID, UINT nStyle, int* pDontShow);
int AppMessageBoxCustomButtons(UINT nCaptionID, UINT nTextID, UINT nCheckID, const char* pszButton1,
                               const char* pszButton2, const char* pszButton3, int* pDontShow);
int AppMessageBoxButtonIds(UINT nCaptionID, UINT nTextID, UINT nCheckID, UINT nButton1ID, UINT nButton2ID,
                           UINT nButton3ID, UINT nExtraStyle, int* pDontShow, int nDefaultButton);
int AppMessageBoxThreeButtons(UINT nCaptionID, UINT nTextID, UINT nButton1ID, UINT nButton2ID, UINT nButton3ID,
                              int nDefaultButton, int nEnableMask);
int AppMessageBoxText(UINT nCaptionID, const std::string& text, UINT nCheckID, UINT nStyle, int* pDontShow);
// Null texts are empty.
int AppMessageBoxStrings(const char* pszCaption, const char* pszText, const char* pszCheck, UINT nStyle,
                         int* pDontShow);

}  // namespace lyr
