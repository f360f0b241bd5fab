#pragma once
// The device layer under scanning: one scanner library with at most one open
// device at a time. The program runs it over libsane (SaneScanDevice.h);
// tests install a scripted device. Everything is single-valued: option
// arrays are not used by the acquisition.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/HookSlot.h"

namespace lyr {

// SANE's status codes, in its numbering.
enum class ScanStatus {
    Good = 0,
    Unsupported,
    Cancelled,
    DeviceBusy,
    Invalid,
    Eof,
    Jammed,
    NoDocs,
    CoverOpen,
    IoError,
    NoMem,
    AccessDenied
};

enum class ScanValueType { Bool = 0, Int, Fixed, String, Button, Group };
enum class ScanUnit { None = 0, Pixel, Bit, Mm, Dpi, Percent, Microsecond };
enum class ScanConstraint { None = 0, Range, WordList, StringList };

// One option descriptor; numbers (Int and Fixed alike) are plain doubles.
struct ScanOption {
    std::string name;
    std::string title;
    ScanValueType type = ScanValueType::Int;
    ScanUnit unit = ScanUnit::None;
    int size = 0;  // bytes of the value (several words: an array)
    bool settable = false;
    bool active = true;
    ScanConstraint constraint = ScanConstraint::None;
    double min = 0.0;
    double max = 0.0;
    double quant = 0.0;
    std::vector<double> words;
    std::vector<std::string> strings;
};

struct ScanDeviceInfo {
    std::string name;
    std::string vendor;
    std::string model;
    std::string type;
};

// SANE's frame formats.
inline constexpr int kScanFrameGray = 0;
inline constexpr int kScanFrameRgb = 1;

struct ScanParameters {
    int format = kScanFrameGray;
    bool lastFrame = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = 0;  // −1: not known before the end
    int depth = 0;
};

class ScanDevice {
public:
    virtual ~ScanDevice() = default;

    // Starts and ends the library; Init is false when it cannot start.
    virtual bool Init() = 0;
    virtual void Exit() = 0;
    // The devices the library finds (may take seconds with network backends).
    virtual std::vector<ScanDeviceInfo> Devices() = 0;
    virtual ScanStatus Open(const std::string& name) = 0;
    virtual void Close() = 0;

    // The open device's option descriptors, by option number (0 is the count).
    virtual std::vector<ScanOption> Options() = 0;
    virtual ScanStatus GetNumber(int option, double* value) = 0;
    // Sets a number; `inexact` tells that the device holds another value now.
    virtual ScanStatus SetNumber(int option, double value, bool* inexact) = 0;
    virtual ScanStatus GetText(int option, std::string* value) = 0;
    virtual ScanStatus SetText(int option, const std::string& value) = 0;

    // One page: Start, Parameters, Read until Eof; Cancel ends it (also from
    // another thread while Read runs) and must follow every page.
    virtual ScanStatus Start() = 0;
    virtual ScanStatus Parameters(ScanParameters* parameters) = 0;
    virtual ScanStatus Read(std::span<std::uint8_t> buffer, int* length) = 0;
    virtual void Cancel() = 0;
};

// The device layer scanning uses; its fallback is libsane.
HookSlot<ScanDevice>& ScanDeviceSlot();
inline ScanDevice& ScanDeviceCalls() { return *ScanDeviceSlot().Get(); }

// The number of an option by name; −1 when the device has none.
int FindScanOption(const std::vector<ScanOption>& options, const std::string& name);

}  // namespace lyr
