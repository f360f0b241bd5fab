/*
 * Runs the ScanDevice interface over libsane. Its only state is a library flag and one device
 * handle, so one object serves one open device; callers go through Init, Open, options and pages,
 * then Close and Exit.
 */
#pragma once
// The device layer over libsane.

#include "imaging/scan/ScanDevice.h"

namespace lyr {

class SaneScanDevice final : public ScanDevice {
public:
    SaneScanDevice() = default;
    ~SaneScanDevice() override;

    bool Init() override;
    void Exit() override;
    std::vector<ScanDeviceInfo> Devices() override;
    ScanStatus Open(const std::string& name) override;
    void Close() override;
    std::vector<ScanOption> Options() override;
    ScanStatus GetNumber(int option, double* value) override;
    ScanStatus SetNumber(int option, double value, bool* inexact) override;
    ScanStatus GetText(int option, std::string* value) override;
    ScanStatus SetText(int option, const std::string& value) override;
    ScanStatus Start() override;
    ScanStatus Parameters(ScanParameters* parameters) override;
    ScanStatus Read(std::span<std::uint8_t> buffer, int* length) override;
    void Cancel() override;

private:
    bool m_initialised = false;
    // Kept as void*, so this header needs no SANE header.
    void* m_handle = nullptr;  // SANE_Handle
};

}  // namespace lyr
