#pragma once
// How the imaging library reports problems: an installable error callback for
// failures the caller must know about, and a trace callback with a level
// filter for diagnostics. Both write lines to standard error by default.
// Reporting always returns to the failing operation, which then answers its
// own negative code. Process-wide and unsynchronised: the library runs on the
// user-interface thread only.

#include <cstdarg>

#include "platform/core/HookSlot.h"

#if defined(__GNUC__)
#define LYR_IMG_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define LYR_IMG_PRINTF(fmt, first)
#endif

namespace lyr {

// Trace levels as the library uses them; higher levels show only after
// ImgSetTraceLevel raises the threshold (initially kTraceError).
inline constexpr int kTraceError = 1;
inline constexpr int kTraceWarning = 2;   // libtiff warnings, unhandled TIFF orientations
inline constexpr int kTraceDetail = 3;    // progress details

// function may be null.
using ImgErrorFunction = int(const char* function, const char* format, std::va_list args);
using ImgTraceFunction = void(const char* function, int level, const char* format, std::va_list args);
using ImgErrorHandler = ImgErrorFunction*;
using ImgTraceHandler = ImgTraceFunction*;

// The two slots. Their fallbacks report nothing (an error answers 0); the
// library installs its standard-error handlers in them when they are made,
// so "none" is what null installs.
HookSlot<ImgErrorFunction>& ImgErrorSlot();
HookSlot<ImgTraceFunction>& ImgTraceSlot();

// Calls the error callback and answers its result; 0 without a callback.
int ImgReportError(const char* function, const char* format, ...) LYR_IMG_PRINTF(2, 3);

// Installs a callback (null: none) and answers the previous one.
ImgErrorHandler ImgSetErrorHandler(ImgErrorHandler handler);

// "<function>: <text>.\n" on standard error (the function part only when given); answers 0.
int DefaultErrorHandler(const char* function, const char* format, std::va_list args);

// Calls the trace callback when one is installed and level <= the threshold.
void ImgTrace(const char* function, int level, const char* format, ...) LYR_IMG_PRINTF(3, 4);
void ImgTraceV(const char* function, int level, const char* format, std::va_list args);

// Sets the threshold and answers the previous one.
int ImgSetTraceLevel(int threshold);

// Installs a callback (null: none) and answers the previous one.
ImgTraceHandler ImgSetTraceHandler(ImgTraceHandler handler);

// The level marker ("**** " for 1, " *** " for 2, "  ** " for 3, "   * " above),
// then "<function>: " when given, the text and ".\n", on standard error.
void DefaultTraceHandler(const char* function, int level, const char* format, std::va_list args);

}  // namespace lyr
