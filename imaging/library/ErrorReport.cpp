/*
 * Passes printf-style messages to whichever handler sits in a process-wide slot, one slot for
 * errors and one for traces. The variadic entry points pack their arguments into a va_list and
 * call the slot's handler. Traces pass a level filter first, errors do not. A slot comes into
 * being on first use with its standard handler already installed.
 */
#include "imaging/library/ErrorReport.h"

#include <cstdio>

namespace lyr {

namespace {

int g_traceThreshold = kTraceError;

int NoError(const char*, const char*, std::va_list) { return 0; }
void NoTrace(const char*, int, const char*, std::va_list) {}

template <class Function>
HookSlot<Function>& SlotWithDefault(Function* fallback, Function* standard) {
    // One slot for each function type, as each instantiation of the template has its own statics.
    static HookSlot<Function> slot(fallback);
    // The static initialiser makes Set run once. A plain call here would put the standard handler
    // back on each use and undo ImgSetErrorHandler.
    static const bool installed = (slot.Set(standard), true);
    (void)installed;
    return slot;
}

const char* LevelMarker(int level) {
    switch (level) {
        case 1: return "**** ";
        case 2: return " *** ";
        case 3: return "  ** ";
        // Levels below 1 get this marker too.
        default: return "   * ";
    }
}

}  // namespace

HookSlot<ImgErrorFunction>& ImgErrorSlot() { return SlotWithDefault<ImgErrorFunction>(&NoError, &DefaultErrorHandler); }
HookSlot<ImgTraceFunction>& ImgTraceSlot() { return SlotWithDefault<ImgTraceFunction>(&NoTrace, &DefaultTraceHandler); }

int ImgReportError(const char* function, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int result = ImgErrorSlot().Get()(function, format, args);
    va_end(args);
    return result;
}

ImgErrorHandler ImgSetErrorHandler(ImgErrorHandler handler) { return ImgErrorSlot().Set(handler); }

int DefaultErrorHandler(const char* function, const char* format, std::va_list args) {
    if (function) std::fprintf(stderr, "%s: ", function);
    std::vfprintf(stderr, format, args);
    std::fputs(".\n", stderr);
    return 0;
}

void ImgTrace(const char* function, int level, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    ImgTraceV(function, level, format, args);
    va_end(args);
}

void ImgTraceV(const char* function, int level, const char* format, std::va_list args) {
    // Filtered before the slot is asked: at the initial threshold 1, a level 2 message reaches no
    // handler.
    if (level <= g_traceThreshold) ImgTraceSlot().Get()(function, level, format, args);
}

int ImgSetTraceLevel(int threshold) {
    const int previous = g_traceThreshold;
    g_traceThreshold = threshold;
    return previous;
}

ImgTraceHandler ImgSetTraceHandler(ImgTraceHandler handler) { return ImgTraceSlot().Set(handler); }

void DefaultTraceHandler(const char* function, int level, const char* format, std::va_list args) {
    std::fputs(LevelMarker(level), stderr);
    if (function) std::fprintf(stderr, "%s: ", function);
    std::vfprintf(stderr, format, args);
    std::fputs(".\n", stderr);
}

}  // namespace lyr
