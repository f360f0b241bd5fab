#pragma once
// The Begin Recognition dialog: the user lists the page images of a new
// score (every page of a file one line, PDF files converted to TIFF first),
// orders them, groups them into score parts or writes them together into
// one TIFF file, previews a page, and sets the recognition options. Begin
// Recognition hands the groups and their pages to the caller's list.

#include <functional>
#include <string>
#include <vector>

#include "document/recognition/RecognitionPageLines.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QTabBar;

namespace lyr {

class CImagePreview;
class RecognitionOptionControls;

inline constexpr std::string_view kCompressedBitmapText =
    "Cannot open image. Lyrandelle does not support compressed bitmap files.";
inline constexpr std::string_view kColorImageText =
    "It appears you are trying to recognize a color image. Recognition is possible only on black and white or "
    "grayscale images.";
inline constexpr int kPartNameLength = 64;

// The tabs.
inline constexpr int kPreviewTab = 0;
inline constexpr int kOptionsTab = 1;

class CBeginRecognitionDlg : public CDialog {
public:
    // Asks for a score part's name (filled in `name`); false when cancelled.
    using AskPartName = std::function<bool(std::string& name)>;
    // Asks where to write the pages: the path and whether as CCITT G4; false when cancelled.
    using AskSavePath = std::function<bool(std::string& path, bool& g4)>;

    CBeginRecognitionDlg(RecognitionPageList& result, QWidget* parent = nullptr);

    // Adds every page of an image file (a PDF file converted to a TIFF file
    // beside it first); the number of pages added, 0 after a warning.
    int AddImageFileToList(const std::string& path);
    // Lists image files the user has open already, as Add Files would, and
    // selects the first page of the first, so that the preview shows it.
    void OfferImageFiles(const std::vector<std::string>& paths);
    void UpdateListButtons();
    void UpdatePreview();
    void ShowOptionControls(bool show);

    // The commands of the buttons.
    void RemoveFiles();
    void MoveUp();
    void MoveDown();
    void GroupToScorePart();
    // Writes every page into one TIFF file; false when that failed (the
    // list and the file as they were) or was cancelled.
    bool SaveAs();

    void SetPartNameAsker(AskPartName ask) { m_askPartName = std::move(ask); }
    void SetSavePathAsker(AskSavePath ask) { m_askSavePath = std::move(ask); }

    const RecognitionPageLines& Lines() const { return m_lines; }
    QListWidget* List() const { return m_pList; }
    QTabBar* Tabs() const { return m_pTabs; }
    CImagePreview* Preview() const { return m_pPreview; }
    RecognitionOptionControls* Options() const { return m_pOptions; }
    QCheckBox* AutoPreview() const { return m_pAutoPreview; }
    QPushButton* RemoveButton() const { return m_pRemove; }
    QPushButton* MoveUpButton() const { return m_pMoveUp; }
    QPushButton* MoveDownButton() const { return m_pMoveDown; }
    QPushButton* SaveAsButton() const { return m_pSaveAs; }
    QPushButton* GroupButton() const { return m_pGroup; }
    QPushButton* BeginButton() const { return m_pBegin; }
    std::vector<int> Selection() const;
    void Select(const std::vector<int>& lines);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void AddFilesFromDialog();
    void TabChanged(int tab);
    // The list widget shows the lines again with `selected` selected.
    void ShowLines(const std::vector<int>& selected);
    void PreviewLine(int line);

    RecognitionPageList& m_result;
    RecognitionPageLines m_lines;
    QListWidget* m_pList;
    CImagePreview* m_pPreview;
    QTabBar* m_pTabs;
    RecognitionOptionControls* m_pOptions;
    QCheckBox* m_pAutoPreview;
    QPushButton* m_pAdd;
    QPushButton* m_pRemove;
    QPushButton* m_pMoveUp;
    QPushButton* m_pMoveDown;
    QPushButton* m_pSaveAs;
    QPushButton* m_pGroup;
    QPushButton* m_pBegin;
    AskPartName m_askPartName;
    AskSavePath m_askSavePath;
    bool m_bFilling = false;
};

}  // namespace lyr
