#pragma once
// File > CD Writer: the optional CD-writing plug-in, a shared module loaded
// by name when the command runs and freed after it. It is not part of the
// program; without it the command says so. The plug-in's entry
// "QVCD_Run" gets the main window and a conversion callback through which
// it has a score written as a MIDI file.

#include <string>

namespace lyr {

// The plug-in's file, looked for in the program's folder, then where the
// system looks for shared modules.
inline constexpr const char* kCdWriterModule = "libQVCD.so";

// The callback: writes the score file's MIDI rendering to the MIDI path; 1
// when written, 0 otherwise.
using CdWriterConvert = int (*)(const char* scorePath, const char* midiPath);
// The plug-in's entries.
using CdWriterRun = int (*)(void* mainWindow, CdWriterConvert convert);

// Loading a module and finding its entries (dlopen in the program; tests
// install their own).
class PluginLoader {
public:
    virtual ~PluginLoader() = default;
    // Null when the module cannot be loaded.
    virtual void* Open(const std::string& name) = 0;
    virtual void* Entry(void* module, const char* entry) = 0;
    virtual void Close(void* module) = 0;
};

// dlopen, by the program folder's file first, then by the bare name.
PluginLoader& SystemPluginLoader();

// The command: loads the plug-in and runs it with the main window and
// `convert`. A missing module or entry is reported (stop icon) and nothing
// else happens; the module is freed in every case. Answers whether it ran.
bool RunCdWriter(PluginLoader& loader, void* mainWindow, CdWriterConvert convert);

}  // namespace lyr
