/*
 * Puts a lock around one device that a worker thread opens once. Until then messages queue up and
 * only the last level is remembered. The worker hands both over and sets the open flag in the same
 * locked step; after that, calls go straight to the device, or nowhere if it is null.
 */
#include "platform/midi/DeferredOutput.h"

namespace lyr {

DeferredOutput::DeferredOutput(std::string name, Opener opener) : m_name(std::move(name)), m_opener(std::move(opener)) {}

DeferredOutput::~DeferredOutput() {
    if (m_worker.joinable()) m_worker.join();
}

void DeferredOutput::Send(std::uint32_t word, std::int64_t timeUs) {
    const std::lock_guard lock(m_mutex);
    if (m_open) {
        if (m_device) m_device->Send(word, timeUs);
        return;
    }
    m_kept.push_back({word, timeUs});
    StartLocked();
}

bool DeferredOutput::SetLevel(int leftPercent, int rightPercent) {
    const std::lock_guard lock(m_mutex);
    if (m_open) return m_device && m_device->SetLevel(leftPercent, rightPercent);
    m_level = Level{leftPercent, rightPercent};
    return true;
}

void DeferredOutput::OpenInBackground() {
    const std::lock_guard lock(m_mutex);
    StartLocked();
}

void DeferredOutput::WaitUntilOpen() {
    std::unique_lock lock(m_mutex);
    StartLocked();
    m_opened.wait(lock, [this] { return m_open; });
}

bool DeferredOutput::IsOpen() const {
    const std::lock_guard lock(m_mutex);
    return m_open;
}

bool DeferredOutput::HasDevice() const {
    const std::lock_guard lock(m_mutex);
    return !m_open || m_device != nullptr;
}

// The caller must hold m_mutex, which keeps two threads from both finding m_started false and
// starting two workers.
void DeferredOutput::StartLocked() {
    if (m_started) return;
    m_started = true;
    m_worker = std::thread([this] { Open(); });
}

void DeferredOutput::Open() {
    // Runs without the lock, so that Send and SetLevel need not wait while the device loads.
    std::unique_ptr<MidiOutput> device = m_opener();
    {
        // What was kept goes first, under the lock, so that a message sent
        // meanwhile waits and follows it.
        const std::lock_guard lock(m_mutex);
        if (device) {
            // The level goes first so that the kept messages already sound at it.
            if (m_level) device->SetLevel(m_level->left, m_level->right);
            for (const Kept& kept : m_kept) device->Send(kept.word, kept.timeUs);
        }
        m_kept.clear();
        m_kept.shrink_to_fit();
        m_device = std::move(device);
        m_open = true;
    }
    m_opened.notify_all();
}

}  // namespace lyr
