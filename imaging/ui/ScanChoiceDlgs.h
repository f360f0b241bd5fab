#pragma once
// The small dialogs around a scan: what to do with freshly scanned pages
// (with or without scanning the next page), the next-page question of a
// scanning run, and whether to close the open scores before the scanned
// pages are recognised. Each answers the id of its button.

#include "platform/ui/Dialog.h"

class QLabel;
class QPushButton;

namespace lyr {

// Answers of the choice dialogs beside IDOK and IDCANCEL.
inline constexpr int kScanChoiceOpenInEditor = 1024;
inline constexpr int kScanChoiceNextPage = 1025;
inline constexpr int kScanNextPageFinish = 1024;

// "What do you want to do with the scanned pages?": IDOK "Save As and Begin
// Recognition", 1024 "Open Pages in Image Editor", IDCANCEL; with the next
// page: 1025 "Scan Next Page" too.
class CScanChoiceDlg : public CDialog {
public:
    explicit CScanChoiceDlg(QWidget* parent = nullptr, bool nextPage = false);
    QPushButton* Button(int id) const;
    QLabel* Question() const { return m_question; }

private:
    QLabel* m_question;
    QPushButton* m_pRecognise;
    QPushButton* m_pOpen;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pCancel;
};

class CScanNextChoiceDlg : public CScanChoiceDlg {
public:
    explicit CScanNextChoiceDlg(QWidget* parent = nullptr) : CScanChoiceDlg(parent, true) {}
};

// "Place next page into scanner." with the pages scanned so far: IDOK
// "Next Page", 1024 "Finish", IDCANCEL.
class CScanNextPageDlg : public CDialog {
public:
    explicit CScanNextPageDlg(int pagesScanned, QWidget* parent = nullptr);

    int m_nPages = 0;

    QLabel* PagesLabel() const { return m_pPages; }
    QPushButton* Button(int id) const;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QLabel* m_pPages;
    QPushButton* m_pNext;
    QPushButton* m_pFinish;
    QPushButton* m_pCancel;
};

// "Close the open scores before the scanned pages are recognised?" IDOK
// for Yes, IDNO for No. Beeps when it opens.
class CCloseDocumentsDlg : public CDialog {
public:
    explicit CCloseDocumentsDlg(QWidget* parent = nullptr);
    QPushButton* Button(int id) const;

protected:
    bool OnInitDialog() override;

private:
    QPushButton* m_pYes;
    QPushButton* m_pNo;
};

}  // namespace lyr
