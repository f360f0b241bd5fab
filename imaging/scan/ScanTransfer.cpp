#include "imaging/scan/ScanTransfer.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <thread>

#include "imaging/library/ImageResults.h"
#include "platform/core/Progress.h"

namespace lyr {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

struct TransferState {
    std::atomic<std::int64_t> received{0};
    std::atomic<std::int64_t> expected{0};
    std::atomic<bool> done{false};
    ScanStatus status = ScanStatus::Good;
};

void ReadPage(ScanDevice& device, ScanPageBytes& page, TransferState& state) {
    // Backends read through a pipe from a thread they start here, which
    // inherits this mask: when a cancel closes the pipe under that thread's
    // write, it gets an error instead of a SIGPIPE that ends the program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    state.status = device.Start();
    if (state.status == ScanStatus::Good) state.status = device.Parameters(&page.parameters);
    if (state.status == ScanStatus::Good) {
        const ScanParameters& p = page.parameters;
        if (p.lines > 0 && p.bytesPerLine > 0) state.expected = std::int64_t{p.lines} * p.bytesPerLine;
        std::vector<std::uint8_t> chunk(kReadChunk);
        for (;;) {
            int length = 0;
            ScanStatus status = device.Read(chunk, &length);
            if (status == ScanStatus::Eof) break;
            if (status != ScanStatus::Good) {
                state.status = status;
                break;
            }
            if (length < 0 || static_cast<std::size_t>(length) > chunk.size()) {
                state.status = ScanStatus::IoError;
                break;
            }
            // A device that never ends is stopped at the largest image.
            if (page.bytes.size() + static_cast<std::size_t>(length) > kMaxImageBytes) {
                state.status = ScanStatus::NoMem;
                break;
            }
            page.bytes.insert(page.bytes.end(), chunk.begin(), chunk.begin() + length);
            state.received = static_cast<std::int64_t>(page.bytes.size());
        }
    }
    state.done = true;
}

}  // namespace

ScanStatus TransferScanPage(ScanDevice& device, ScanPageBytes* page) {
    if (!page) return ScanStatus::Invalid;
    page->bytes.clear();
    TransferState state;
    std::thread worker([&] { ReadPage(device, *page, state); });
    ProgressSink& progress = ProgressCalls();
    progress.Begin(" Scanning image ...");
    bool cancelled = false;
    // The dialog is asked at least once, so a cancel is never missed.
    do {
        const std::int64_t expected = state.expected;
        const int position = expected > 0 ? static_cast<int>(state.received * 1000 / expected) : 0;
        if (!progress.SetPos(position) && !cancelled) {
            cancelled = true;
            device.Cancel();
        }
        if (!state.done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (!state.done);
    worker.join();
    progress.End();
    if (cancelled) return ScanStatus::Cancelled;
    return state.status;
}

}  // namespace lyr
