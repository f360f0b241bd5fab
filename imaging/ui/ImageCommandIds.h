#pragma once
// Command ids of the image document and view. The score view answers the
// page walk, zoom, Save as PDF and Image Info commands under the same ids.

#include "platform/ui/WinDefs.h"

namespace lyr {

namespace imagecmd {
inline constexpr UINT kDeletePage = 36;
inline constexpr UINT kNextPage = 32808;      // and the score view's
inline constexpr UINT kPreviousPage = 32807;  // and the score view's
inline constexpr UINT kInvert = 32771;
inline constexpr UINT kRotateAny = 141;
inline constexpr UINT kRotateLeft = 142;
inline constexpr UINT kRotateRight = 143;
inline constexpr UINT kToolFirst = 96;
inline constexpr UINT kToolLast = 101;
inline constexpr UINT kWidthBox = 19;
inline constexpr UINT kPenBlack = 32798;
inline constexpr UINT kPenWhite = 32802;
inline constexpr UINT kPenSwitch = 33173;
inline constexpr UINT kTransparent = 32797;
inline constexpr UINT kOpaque = 32801;
inline constexpr UINT kImageInfo = 32815;  // and the score view's image pane
inline constexpr UINT kConvertToBw = 34107;
inline constexpr UINT kCrop = 32805;
inline constexpr UINT kZoomFirst = 270;  // 270..281: 8 % .. 400 %, the score view's too
inline constexpr UINT kZoomLast = 281;
inline constexpr UINT kSaveAsPdf = 34106;  // and the score view's
inline constexpr UINT kCancel = 2;
}  // namespace imagecmd

}  // namespace lyr
