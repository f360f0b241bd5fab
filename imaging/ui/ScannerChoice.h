#pragma once
// The user-interface side of scanning: the Select Scanner list (the choice
// kept in the profile) and the source's own interface, a dialog made from
// the open device's option descriptors.

#include <string>
#include <vector>

#include "imaging/scan/ScanSourceUi.h"
#include "platform/ui/Dialog.h"

class QListWidget;
class QPushButton;

namespace lyr {

// Profile place of the chosen device.
inline constexpr const char* kScannerProfileSection = "Scanner";
inline constexpr const char* kScannerProfileDevice = "Device";

class CSelectScannerDlg : public CDialog {
public:
    CSelectScannerDlg(const std::vector<ScanDeviceInfo>& devices, const std::string& current, QWidget* parent = nullptr);

    std::string m_strChosen;
    QListWidget* m_pList;

protected:
    void OnOK() override;

private:
    std::vector<ScanDeviceInfo> m_devices;
};

// Every active, settable single value of the device: numbers in their range
// or list, switches, and lists of words. "Scan" sets what was changed.
class CScannerOptionsDlg : public CDialog {
public:
    explicit CScannerOptionsDlg(ScanDevice& device, QWidget* parent = nullptr);

    // The control of an option by its name; null when the dialog shows none.
    QWidget* Control(const std::string& name) const;

protected:
    void OnOK() override;

private:
    struct Field {
        int option;
        ScanOption descriptor;
        QWidget* control;
    };
    ScanDevice& m_device;
    std::vector<Field> m_fields;
};

class ScannerSourceUi final : public ScanSourceUi {
public:
    std::string ChosenSource() override;
    bool SelectSource(const std::vector<ScanDeviceInfo>& devices, const std::string& current) override;
    bool ShowSourceInterface(ScanDevice& device) override;
};

}  // namespace lyr
