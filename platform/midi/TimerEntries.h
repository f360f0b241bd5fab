#pragma once
// The timer module's entry points under the names the program calls. They
// act on the installed module (LoadTimerDll makes the default one: the
// monotonic clock and the outputs found on this machine).

#include <cstdint>

#include "platform/midi/TimerEvent.h"

namespace lyr {

class EventRing;
class TimerModule;

// Installs a module made elsewhere (tests: a virtual clock, a recording
// output); null goes back to none. The caller keeps it alive.
void InstallTimerModule(TimerModule* module);
TimerModule* InstalledTimerModule();

// 1: the module is ready (ours is linked in, so it always is). It answers
// at once; the synthesizer opens in the background (OpenOutputsInBackground,
// or the first message or play request that needs it).
int LoadTimerDll(bool showError);
void FreeTimerDll();
// Starts opening the outputs LoadTimerDll left to open: the program calls
// it once its main window is up, so that start-up never waits for them.
void OpenOutputsInBackground();

EventRing* AllocCircularBuffer(std::uint32_t capacity);
void FreeCircularBuffer(EventRing* buffer);
int PutEvent(EventRing* buffer, const TimerEvent& event);
int GetEvent(EventRing* buffer, TimerEvent& event);
int GetLastPutEvent(EventRing* buffer, TimerEvent& event);
int IsBufFull(EventRing* buffer);
int IsBufEmpty(EventRing* buffer);
int CBufGetDir(EventRing* buffer);

void SetTimerData(std::uint32_t tickMs, std::uint32_t barMs, std::uint32_t beatMs, std::uint32_t clockMs,
                  std::int32_t startTick, void* window, EventRing* buffer, std::uint16_t flags,
                  std::uint32_t outputMask);
void StartTimer(std::uint32_t tickMs, std::uint32_t barMs, std::uint32_t beatMs, std::uint32_t clockMs,
                std::int32_t startTick, void* window, EventRing* buffer, std::uint16_t flags,
                std::uint32_t outputMask);
void StopTimer();
void EnableSound(std::uint32_t outputMask);
void DisableSound();
void GoToTime(std::int32_t tick, void* window, EventRing* buffer, int paused);
void StartNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity, std::uint32_t deviceMask);
void StopNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity);
void MidiMessage(std::uint32_t word, std::uint32_t parameter);
// Recording into the buffer (tickMs 0: step recording, the ticks not
// counted); StopRecord ends it.
void StartRecord(std::uint32_t tickMs, void* window, EventRing* buffer, std::int32_t startTick, std::int32_t endTick,
                 int synchro, std::uint32_t inputMask);
void StopRecord();
void SetPending_WM_PERIOD(EventRing* buffer, int value);
void SetPending_WM_TAKENEVENT(EventRing* buffer, int value);
void SetPending_WM_INPUTEVENT(EventRing* buffer, int value);

}  // namespace lyr
