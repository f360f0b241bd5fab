#pragma once
// The acquisition session, shaped as the TWAIN state machine the rest of the
// program expects, carried out on the device layer (ScanDevice.h):
//   1 library not loaded, 2 loaded (sane_init), 3 manager open, 4 source open
//   (sane_open of the chosen device, else the first one), 5 enabled, 6 a page
//   started, 7 transferring.
// Capabilities are mapped to the device's options: resolution (x-resolution
// and y-resolution where the device has them), brightness, contrast, mode
// and depth (lineart is Gray at depth 1 where no Lineart mode exists). Every
// acquisition opens and closes the whole session.
//
// Everything runs on the user-interface thread except the page transfer,
// which reads on a worker thread while the progress dialog runs; its Cancel
// cancels the device.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"

namespace lyr {

struct ImageShell;
class ScanDevice;

// Capability ids and values of the session.
inline constexpr std::uint16_t ICAP_PIXELTYPE = 0x0101;
inline constexpr std::uint16_t ICAP_UNITS = 0x0102;
inline constexpr std::uint16_t ICAP_AUTOBRIGHT = 0x1100;
inline constexpr std::uint16_t ICAP_BRIGHTNESS = 0x1101;
inline constexpr std::uint16_t ICAP_CONTRAST = 0x1103;
inline constexpr std::uint16_t ICAP_XRESOLUTION = 0x1118;
inline constexpr std::uint16_t ICAP_YRESOLUTION = 0x1119;
inline constexpr std::uint16_t ICAP_BITDEPTH = 0x112B;
inline constexpr int TWPT_BW = 0;
inline constexpr int TWPT_GRAY = 1;
inline constexpr int TWPT_RGB = 2;

// Return and condition codes kept with the first error.
inline constexpr int TWRC_SUCCESS = 0;
inline constexpr int TWRC_FAILURE = 1;
inline constexpr int TWRC_CANCEL = 3;
inline constexpr int TWCC_SUCCESS = 0;
inline constexpr int TWCC_BUMMER = 1;
inline constexpr int TWCC_LOWMEMORY = 2;
inline constexpr int TWCC_NODS = 3;
inline constexpr int TWCC_OPERATIONERROR = 5;
inline constexpr int TWCC_BADCAP = 6;
inline constexpr int TWCC_BADVALUE = 10;
inline constexpr int TWCC_SEQERROR = 11;

struct TwainSession {
    int state = 1;
    std::string source;  // the open device's name
    int lastReturnCode = TWRC_SUCCESS;
    int firstError = 0;  // 0 to 13
    int firstErrorReturnCode = TWRC_SUCCESS;
    int firstErrorConditionCode = TWCC_SUCCESS;
    bool hideInterface = false;
};

// The one session.
TwainSession& Twain();

// Texts of the first-error numbers (0 to 13), return codes (0 to 7) and
// condition codes (0 to 12); out of range: "".
const char* TwainErrorText(int number);
const char* TwainReturnCodeText(int code);
const char* TwainConditionCodeText(int code);
// Records a failure when none is recorded yet.
void TwainSetFirstError(int number, int returnCode = TWRC_FAILURE, int conditionCode = TWCC_BUMMER);
// "TWAIN Error" box: with first errors 2 to 5 the text, the error's text and
// both codes' texts, else the text and the error's text.
void TwainReportError(const std::string& text);

// The requested scan area in inches; −1 each when none.
struct TwainFrame {
    double left = -1.0;
    double top = -1.0;
    double right = -1.0;
    double bottom = -1.0;
};
// A queued setting: a capability id and its value; id 0 sets the frame.
struct TwainCapSetting {
    std::uint16_t id = 0;
    std::int32_t value = 0;
};
std::vector<TwainCapSetting>& TwainCapQueue();
TwainFrame& CurrentTwainFrame();
void ResetTwainFrame();

// Kinds 3 contrast, 4 brightness, 5 x and 6 y resolution, 7 bit depth; other
// kinds are ignored. Brightness and contrast run from −1000 to 1000 and reach
// the device's percent options divided by 10. Both answer 0.
int QueueTwainCapability(int kind, int value);
int QueueTwainFrame(double left, double top, double right, double bottom);

// The glue; true is success.
bool TwainLoadSourceManager();
void TwainUnloadSourceManager();
bool TwainOpenSourceManager();
bool TwainOpenSource();
void TwainCloseSource();
void TwainCloseSourceManager();
// Checks that the source offers a pixel type of the mask (bit n for type n; 0
// accepts any): first errors 7 (not state 4), 2 (no mode to read), 10 (mode
// not a list), 12 (an empty list), 13 (nothing in common).
bool TwainNegotiatePixelType(unsigned mask);
// Sets a capability in state 4 ("Attempt to set capability outside State 4."
// otherwise); pixel type, bit depth, resolutions, brightness and contrast.
bool TwainSetCapOneValue(std::uint16_t capability, std::int32_t value);
// Applies one queued setting: reads the option's current value first (a read
// that fails sets nothing), brings the value into a range or to the nearest
// listed value, sets it. 0 success, 1 failure.
int TwainSetCapConstrained(std::uint16_t capability, std::int32_t value);
// Sends the frame in the options' units; answers whether the device kept it
// and, when it did not, the frame it holds now (inches) in `actual`.
bool TwainSendFrame(const TwainFrame& frame, TwainFrame* actual);
// Chooses the device's document feeder; false when it has none.
bool TwainSelectFeeder();
// One page from the open source (enabled, started, read, disabled), in the
// library's polarity with the device's resolution; null when none came (the
// user cancelled, the device failed or had no document).
ImageObject* TwainAcquireEnabled();

// Scanner settings read by ImgScanOpen.
void ImgScanSetShowUi(int show);
void ImgScanSetBrightness(int brightness);
void ImgScanSetAutoBrightness(int on);
void ImgScanSetResolution(int dpi);

// 0, −1 no scanner library, −2 manager not opened, −3 no source opened.
int ImgScanOpen(bool gray);
void ImgScanClose();
ImageObject* ImgScanAcquire();
int ImgScanAcquireToShell(ImageShell* shell);
// The source list of the user interface; 1 when a source was chosen.
int ImgScanSelectSource();

}  // namespace lyr
