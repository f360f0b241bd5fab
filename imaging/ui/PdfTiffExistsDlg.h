#pragma once
// The question before a PDF file is converted to a TIFF file that already
// exists: convert again over it, or take the file as it is.

#include <filesystem>
#include <string>

#include "imaging/library/PdfToTiff.h"
#include "platform/ui/Dialog.h"

class QLineEdit;
class QRadioButton;

namespace lyr {

class CPdfTiffExistsDlg : public CDialog {
public:
    explicit CPdfTiffExistsDlg(QWidget* parent = nullptr);

    static constexpr int kConvertAgain = 0;
    static constexpr int kUseExisting = 1;

    std::string m_path;
    int m_choice = kConvertAgain;

    QLineEdit* m_pathEdit;
    QRadioButton* m_choiceButtons[2];

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

// The program's answer (PdfTiffExistsSlot): asks with the dialog.
PdfTiffExistsChoice AskPdfTiffExists(const std::filesystem::path& tiff);

}  // namespace lyr
