#pragma once
// The layer over the Scan dialog's preview that takes the mouse for the crop
// rectangle and draws its outline inverted over the prescan.

#include <QWidget>

namespace lyr {

class CScanDlg;
class CImagePreview;

class ScanCropOverlay : public QWidget {
public:
    ScanCropOverlay(CImagePreview* preview, CScanDlg* dialog);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CImagePreview* m_pPreview;
    CScanDlg* m_pDialog;
};

}  // namespace lyr
