/*
 * Passes plain function calls on to one TimerModule, held in an atomic pointer. LoadTimerDll sets
 * the pointer to a default module owned here, InstallTimerModule to one its caller owns. The timer
 * and note functions load the pointer once per call and do nothing when it is null; the buffer
 * functions act on the EventRing they are given and need no module.
 */
#include "platform/midi/TimerEntries.h"

#include <atomic>
#include <memory>

#include "platform/midi/EventRing.h"
#include "platform/midi/MidiOutputs.h"
#include "platform/midi/MidiThru.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerModule.h"

namespace lyr {

namespace {

std::atomic<TimerModule*> g_module{nullptr};

// The module LoadTimerDll makes when none is installed.
struct DefaultTimer {
    // Declared before the module, which keeps a reference to it: the module is destroyed first,
    // and its thread, joined there, reads the clock until then.
    SteadyClock clock;
    TimerModule module{clock};
};
std::unique_ptr<DefaultTimer> g_default;

}  // namespace

void InstallTimerModule(TimerModule* module) { g_module.store(module); }

TimerModule* InstalledTimerModule() { return g_module.load(); }

int LoadTimerDll(bool) {
    // A module already installed, ours or a caller's, is kept as it is.
    if (g_module.load()) return 1;
    g_default = std::make_unique<DefaultTimer>();
    g_default->module.SetOutputs(OpenDefaultOutputs());
    // Recording reads the sequencer's input ports, as thru does.
    g_default->module.SetInputOpener(AlsaThruOpener());
    // Published last, so that a call from another thread finds the module with its outputs and
    // input opener set.
    g_module.store(&g_default->module);
    return 1;
}

void FreeTimerDll() {
    // A module installed by a caller stays in place. Ours leaves the pointer before it is
    // destroyed, so that later calls find null.
    if (g_default && g_module.load() == &g_default->module) g_module.store(nullptr);
    g_default.reset();
}

EventRing* AllocCircularBuffer(std::uint32_t capacity) { return new EventRing(capacity); }

void FreeCircularBuffer(EventRing* buffer) { delete buffer; }

int PutEvent(EventRing* buffer, const TimerEvent& event) { return buffer && buffer->Put(event) ? 1 : 0; }

int GetEvent(EventRing* buffer, TimerEvent& event) { return buffer && buffer->Get(event) ? 1 : 0; }

int GetLastPutEvent(EventRing* buffer, TimerEvent& event) { return buffer && buffer->LastPut(event) ? 1 : 0; }

int IsBufFull(EventRing* buffer) { return buffer && buffer->Full() ? 1 : 0; }

// A null buffer counts as empty, and in IsBufFull as not full.
int IsBufEmpty(EventRing* buffer) { return !buffer || buffer->Empty() ? 1 : 0; }

int CBufGetDir(EventRing* buffer) { return buffer ? buffer->Direction() : 0; }

// Every entry below does nothing while no module is loaded.
#define LYR_WITH_MODULE(call)                            \
    if (TimerModule* module = g_module.load()) module->call

void SetTimerData(std::uint32_t tickMs, std::uint32_t barMs, std::uint32_t beatMs, std::uint32_t clockMs,
                  std::int32_t startTick, void* window, EventRing* buffer, std::uint16_t flags,
                  std::uint32_t outputMask) {
    LYR_WITH_MODULE(SetTimerData(tickMs, barMs, beatMs, clockMs, startTick, window, buffer, flags, outputMask));
}

// Can block: the module waits until its outputs are open before it starts the time. It ignores
// clockMs.
void StartTimer(std::uint32_t tickMs, std::uint32_t barMs, std::uint32_t beatMs, std::uint32_t clockMs,
                std::int32_t startTick, void* window, EventRing* buffer, std::uint16_t flags,
                std::uint32_t outputMask) {
    LYR_WITH_MODULE(StartTimer(tickMs, barMs, beatMs, clockMs, startTick, window, buffer, flags, outputMask));
}

void OpenOutputsInBackground() { LYR_WITH_MODULE(OpenOutputsInBackground()); }
void StopTimer() { LYR_WITH_MODULE(StopTimer()); }
void EnableSound(std::uint32_t outputMask) { LYR_WITH_MODULE(EnableSound(outputMask)); }
void DisableSound() { LYR_WITH_MODULE(DisableSound()); }
void GoToTime(std::int32_t tick, void* window, EventRing* buffer, int paused) {
    LYR_WITH_MODULE(GoToTime(tick, window, buffer, paused));
}
void StartNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity, std::uint32_t deviceMask) {
    LYR_WITH_MODULE(StartNote(channel, key, velocity, deviceMask));
}
// Takes no device mask: the module sends the note-off only to the slots where the note sounds.
void StopNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity) {
    LYR_WITH_MODULE(StopNote(channel, key, velocity));
}
void MidiMessage(std::uint32_t word, std::uint32_t parameter) { LYR_WITH_MODULE(MidiMessage(word, parameter)); }
void StartRecord(std::uint32_t tickMs, void* window, EventRing* buffer, std::int32_t startTick, std::int32_t endTick,
                 int synchro, std::uint32_t inputMask) {
    LYR_WITH_MODULE(StartRecord(tickMs, window, buffer, startTick, endTick, synchro, inputMask));
}
void StopRecord() { LYR_WITH_MODULE(StopRecord()); }
void SetPending_WM_PERIOD(EventRing*, int) { LYR_WITH_MODULE(ClearPending(TimerModule::kPeriodMessage)); }
// Clearing this mark also posts the next taken event still queued, which sets the mark again, so
// they go out one at a time. The buffer and the value are ignored.
void SetPending_WM_TAKENEVENT(EventRing*, int) { LYR_WITH_MODULE(ClearPending(TimerModule::kTakenMessage)); }
void SetPending_WM_INPUTEVENT(EventRing*, int) { LYR_WITH_MODULE(ClearPending(TimerModule::kInputMessage)); }

#undef LYR_WITH_MODULE

}  // namespace lyr
