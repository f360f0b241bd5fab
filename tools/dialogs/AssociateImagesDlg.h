#pragma once
// Associate Image Files: every score page with the scanned image it shows,
// image files loaded into a list of their pages, and Associate, which gives
// the selected image page to the selected score page and walks on to the
// next page. The score changes only after OK, through the caller.

#include <string>
#include <vector>

#include "document/ImageAssociation.h"
#include "platform/ui/Dialog.h"
#include "tools/dialogs/ImageAssociationWalk.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace lyr {

class CImagePreview;

class CAssociateImagesDlg : public CDialog {
public:
    // `rows` is the list of every score page's image, edited in place.
    CAssociateImagesDlg(std::vector<ImageAssociation>& rows, int parts, QWidget* parent = nullptr);

    // Adds the pages of an image file (a PDF converted first into a TIFF
    // beside it under a free name); the number of pages, 0 with a message
    // when the file adds nothing.
    int AddImageFile(const std::string& path);
    // "&Load Image ->": the open-file dialog, then every chosen file.
    void LoadImage();
    void Associate();
    void UpdatePreview();

    QTreeWidget* PageList() const { return m_pages; }
    QListWidget* ImageList() const { return m_images; }
    CImagePreview* Preview() const { return m_preview; }
    QCheckBox* PreviewBox() const { return m_previewBox; }
    const ImageAssociationWalk& Walk() const { return m_walk; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FillPageList();
    void FillImageList(int select);
    void SelectRow(int row);

    ImageAssociationWalk m_walk;
    QTreeWidget* m_pages;
    CImagePreview* m_preview;
    QListWidget* m_images;
    QPushButton* m_associate;
    QPushButton* m_load;
    QCheckBox* m_previewBox;
};

// Runs the dialog on the list; true for OK.
bool RunAssociateImagesDialog(std::vector<ImageAssociation>& rows, int parts, QWidget* parent = nullptr);

}  // namespace lyr
