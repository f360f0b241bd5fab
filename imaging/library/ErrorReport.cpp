#include "imaging/library/ErrorReport.h"

#include <cstdio>

namespace lyr {

namespace {

ImgErrorHandler g_errorHandler = DefaultErrorHandler;
ImgTraceHandler g_traceHandler = DefaultTraceHandler;
int g_traceThreshold = kTraceError;

const char* LevelMarker(int level) {
    switch (level) {
        case 1: return "**** ";
        case 2: return " *** ";
        case 3: return "  ** ";
        default: return "   * ";
    }
}

}  // namespace

int ImgReportError(const char* function, const char* format, ...) {
    if (!g_errorHandler) return 0;
    std::va_list args;
    va_start(args, format);
    const int result = g_errorHandler(function, format, args);
    va_end(args);
    return result;
}

ImgErrorHandler ImgSetErrorHandler(ImgErrorHandler handler) {
    const ImgErrorHandler previous = g_errorHandler;
    g_errorHandler = handler;
    return previous;
}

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
    if (g_traceHandler && level <= g_traceThreshold) g_traceHandler(function, level, format, args);
}

int ImgSetTraceLevel(int threshold) {
    const int previous = g_traceThreshold;
    g_traceThreshold = threshold;
    return previous;
}

ImgTraceHandler ImgSetTraceHandler(ImgTraceHandler handler) {
    const ImgTraceHandler previous = g_traceHandler;
    g_traceHandler = handler;
    return previous;
}

void DefaultTraceHandler(const char* function, int level, const char* format, std::va_list args) {
    std::fputs(LevelMarker(level), stderr);
    if (function) std::fprintf(stderr, "%s: ", function);
    std::vfprintf(stderr, format, args);
    std::fputs(".\n", stderr);
}

}  // namespace lyr
