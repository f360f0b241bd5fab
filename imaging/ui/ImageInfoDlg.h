#pragma once
// The Image Info dialog: a page's name, number, type and folder, its size,
// depth and resolution in pixels, inches or millimetres, beside a preview.
// The unit chosen is kept in a byte the caller owns (byte 1 of the
// "ImageDocument" settings block): 0 pixel, 1 inch, 2 millimetre.

#include <cstdint>
#include <string>

#include "platform/ui/Dialog.h"

class QLabel;
class QRadioButton;

namespace lyr {

class CImagePreview;
class ImageBuffer;
struct ImageInfoRequest;
struct ImageObject;

class CImageInfoDlg : public CDialog {
public:
    explicit CImageInfoDlg(std::uint8_t* unitSetting, QWidget* parent = nullptr);

    // The image to describe: a holder (the layer's polarity) or an image of
    // the library; each choice clears the other.
    void SetImageBuffer(ImageBuffer* holder);
    void SetImage(ImageObject* image);
    // Title, type and folder from a path split at its last '/'.
    void SetFile(const std::string& path, int page);

    std::string m_strTitle;
    int m_nPage = 0;
    std::string m_strType;
    std::string m_strFolder;
    // Bits per pixel to show instead of the header's (0: the header's).
    int m_nBitsOverride = 0;

    CImagePreview* m_pPreview;
    QLabel* m_pTitle;
    QLabel* m_pPageText;
    QLabel* m_pType;
    QLabel* m_pFolder;
    QLabel* m_pBits;
    QLabel* m_pWidth;
    QLabel* m_pWidthUnit;
    QLabel* m_pHeight;
    QLabel* m_pHeightUnit;
    QLabel* m_pXRes;
    QLabel* m_pXResUnit;
    QLabel* m_pYRes;
    QLabel* m_pYResUnit;
    QRadioButton* m_pUnits[3];

    // Fills the values for the selected unit (also on every unit click).
    void FillValues();
    int SelectedUnit() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::uint8_t* m_pUnitSetting;
    ImageBuffer* m_pHolder = nullptr;
    ImageObject* m_pImage = nullptr;
};

// Shows the dialog for a holder as ImageBuffer::ShowImageInfo asks.
void RunImageInfoDialog(ImageBuffer& holder, const ImageInfoRequest& request, std::uint8_t* unitSetting);

}  // namespace lyr
