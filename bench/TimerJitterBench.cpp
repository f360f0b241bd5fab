// Scheduling lateness of the timer module on the monotonic clock: 10,000
// events 1 to 2 ms apart into the recording output; the counters are the
// median, 99th percentile and worst lateness in microseconds. Run pinned
// (taskset -c 3) on an idle machine: another program on that core delays
// the user-interface thread that refills the ring, not the module's.
// MachineWakeLateness sleeps the same spacing on a thread of the same kind
// without the module: what the machine itself allows, to read the module's
// figures against.

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/midi/EventRing.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerModule.h"

namespace {

using namespace lyr;

void PutLateness(benchmark::State& state, std::vector<std::int64_t>& late) {
    std::sort(late.begin(), late.end());
    state.counters["p50_us"] = static_cast<double>(late[late.size() / 2]);
    state.counters["p99_us"] = static_cast<double>(late[late.size() * 99 / 100]);
    state.counters["max_us"] = static_cast<double>(late.back());
}

void TimerLateness(benchmark::State& state) {
    constexpr int kEvents = 10000;
    std::vector<std::int32_t> ticks(kEvents);
    for (int i = 1; i < kEvents; ++i) ticks[static_cast<std::size_t>(i)] = ticks[static_cast<std::size_t>(i - 1)] + 1 + i % 2;
    for (auto _ : state) {
        SteadyClock clock;
        TimerModule module(clock);
        auto output = std::make_shared<RecordingOutput>();
        module.SetOutputs({output});
        module.MidiMessage(0x87000000u | 1000u << 8, 0);  // one tick a millisecond
        EventRing ring(4096);
        std::size_t put = 0;
        auto topUp = [&] {
            while (put < ticks.size() &&
                   ring.Put(TimerEvent{ticks[put], 0x7F000090u | 60u << 8 | 100u << 16, 0, TimerEvent::kNoRef,
                                       TimerEvent::kNoRef}))
                ++put;
        };
        topUp();
        module.EnableSound(1);
        const std::int64_t start = clock.Now();
        module.StartTimer(0, 0, 0, 0, 0, nullptr, &ring, 0, 1);
        // Only the ring is watched while it plays: reading the output would
        // hold the lock the module sends under.
        while (put < ticks.size() || !ring.Empty()) {
            topUp();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto sent = output->Messages();
        if (sent.size() != ticks.size()) {
            state.SkipWithError("events were lost");
            break;
        }
        std::vector<std::int64_t> late(sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) late[i] = sent[i].timeUs - (start + ticks[i] * 1000LL);
        PutLateness(state, late);
        module.StopTimer();
    }
}
BENCHMARK(TimerLateness)->Iterations(1)->Unit(benchmark::kSecond);

void MachineWakeLateness(benchmark::State& state) {
    constexpr int kEvents = 10000;
    for (auto _ : state) {
        std::vector<std::int64_t> late(kEvents);
        std::thread sleeper([&] {
            sched_param param{};
            param.sched_priority = sched_get_priority_min(SCHED_FIFO);
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
            prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
            timespec due{};
            clock_gettime(CLOCK_MONOTONIC, &due);
            for (int i = 0; i < kEvents; ++i) {
                due.tv_nsec += (1 + i % 2) * 1000000L;
                if (due.tv_nsec >= 1000000000L) {
                    due.tv_nsec -= 1000000000L;
                    ++due.tv_sec;
                }
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
                timespec woke{};
                clock_gettime(CLOCK_MONOTONIC, &woke);
                late[static_cast<std::size_t>(i)] =
                    ((woke.tv_sec - due.tv_sec) * 1000000000LL + (woke.tv_nsec - due.tv_nsec)) / 1000;
            }
        });
        sleeper.join();
        PutLateness(state, late);
    }
}
BENCHMARK(MachineWakeLateness)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
