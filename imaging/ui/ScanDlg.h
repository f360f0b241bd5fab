#pragma once
// The Scan dialog: scanner settings (resolution, brightness, contrast, gray
// threshold, paper and source), a 100-dpi prescan with a crop rectangle
// drawn or dragged over it, resolution advice from the measured staff
// spacing, and scanning of up to 32 pages by hand or from the document
// feeder. It reads the "Scanner" settings block when it opens and writes it
// when it closes with IDOK; the pages then belong to the caller.

#include <cstdint>
#include <span>

#include <QSize>

#include "imaging/interface/ImageHandle.h"
#include "imaging/ui/ScanDlgRules.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace lyr {

class CImagePreview;
class ScanCropOverlay;

// The "Scanner" settings block.
namespace scanblock {
inline constexpr std::size_t kSize = 10;
inline constexpr std::uint16_t kCropInteraction = 0x0001;
inline constexpr std::uint16_t kDeskew = 0x0002;
inline constexpr std::uint16_t kPreviewAtOpening = 0x0004;
inline constexpr std::uint16_t kOwnInterface = 0x0008;
inline constexpr std::uint16_t kAutoCropping = 0x0010;
inline constexpr std::uint16_t kInvertImage = 0x0020;
inline constexpr std::uint16_t kOverrideGray = 0x0040;
inline constexpr std::uint16_t kAutoResolution = 0x0080;
inline constexpr std::uint16_t kMultiplePages = 0x0100;
}  // namespace scanblock

class CScanDlg : public CDialog {
public:
    explicit CScanDlg(std::span<std::uint8_t, scanblock::kSize> settings, QWidget* parent = nullptr);
    ~CScanDlg() override;

    static constexpr int kMaxPages = 32;

    // The scanned pages (valid after IDOK, then the caller's).
    ImageHandle m_pages[kMaxPages] = {};
    int m_nPages = 0;
    int m_nPaperIndex = 2;

    // Exchanged with the controls.
    int m_nPagesToScan = 0;
    int m_nSource = -1;
    int m_nResolution = 0;
    int m_bDeskew = 0;
    int m_bAutoResolution = 0;
    int m_nBrightness = -10;
    int m_nContrast = 0;
    int m_nThreshold = 0;
    int m_bMultiple = 1;

    int m_nCurrentResolution = 0;
    int m_nAdvised = -1;
    int m_nLoadedResolution = 0;
    int m_nAdviceCounter = 0;
    bool m_bRunning = false;
    int m_nRunEnd = 0;
    double m_dPrescanAngle = 0.0;
    bool m_bPrescan = false;
    RECT m_crop{};

    // Commands.
    void OnScan();
    void OnPreview();
    void OnDefault();
    void OnAutoResolution();
    void OnDeskew();
    void OnCropping();
    void OnOverrideGray();
    void OnMultiple();

    // The crop rectangle's mouse handling (preview image coordinates).
    void CropButtonDown(POINT point);
    void CropMouseMove(POINT point);
    void CropButtonUp(POINT point);
    // The cursor's zone flags at a point (no drag running).
    int CropZoneAt(POINT point) const;
    QSize PreviewSize() const;

    // Controls, for the tests as for the user.
    QPushButton* m_pScan;
    QPushButton* m_pPreviewButton;
    QPushButton* m_pDefault;
    QPushButton* m_pCancel;
    QCheckBox* m_pDeskew;
    QCheckBox* m_pPreviewAtOpening;
    QCheckBox* m_pCropping;
    QCheckBox* m_pInvert;
    QCheckBox* m_pOverrideGray;
    QCheckBox* m_pAutoResolution;
    QCheckBox* m_pMultiple;
    QScrollBar* m_pResolutionBar;
    QScrollBar* m_pBrightnessBar;
    QScrollBar* m_pContrastBar;
    QScrollBar* m_pThresholdBar;
    QLabel* m_pResolutionLabel;
    QLabel* m_pBrightnessLabel;
    QLabel* m_pContrastLabel;
    QLabel* m_pThresholdLabel;
    QLabel* m_pStatus;
    QComboBox* m_pPaper;
    QComboBox* m_pSource;
    QSpinBox* m_pPagesToScan;
    CImagePreview* m_pPreview;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange& dx) override;
    void showEvent(QShowEvent* event) override;
    // Asks whether to scan again at the advised resolution: 1 Reset, 2 Ignore.
    virtual int AskResetOrIgnore(int advised);

private:
    struct Paper {
        const char* name;
        double width;
        double height;
    };
    static const Paper kPapers[3];

    void QueueSettings(bool prescan);
    void ScanManual();
    void ScanFromFeeder();
    // After a page of the run has come in: the next-page question or the end.
    void ContinueRun();
    void ApplyAutoResolution();
    void UpdateLabels();
    void EnableCommands(bool enable, bool sourceToo = true);
    void SetStatus(const char* text);
    void ShowPrescanChoice();
    void ClearPreview();
    void FreePrescan();
    void FreePages();
    void StoreSettings();
    void FinishRun(int code);
    void Scroll(QScrollBar* bar, ScanBar kind, int action);
    void Post(void (CScanDlg::*command)());

    std::span<std::uint8_t, scanblock::kSize> m_settings;
    std::uint16_t m_flags = 0;
    ImageHandle m_prescanScan = nullptr;
    ImageHandle m_prescanCopy = nullptr;
    ImageHandle m_prescanShown = nullptr;
    bool m_bAutoPrescanPending = false;
    bool m_bDragging = false;
    bool m_bNewRect = false;
    int m_grabbed = 0;
    ScanCropOverlay* m_pOverlay;
};

}  // namespace lyr
