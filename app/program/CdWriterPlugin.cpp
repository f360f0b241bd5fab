/*
 * Loads the CD-writing plug-in as a shared library, calls its entry with the main window and the
 * conversion callback, and unloads it. Loading goes through PluginLoader, so RunCdWriter works
 * with any implementation passed in; SystemPluginLoader gives the one built on dlopen. Failures
 * are shown to the user in a message box.
 */
#include "app/program/CdWriterPlugin.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "app/SettingsStore.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

class DlopenLoader : public PluginLoader {
public:
    void* Open(const std::string& name) override {
        const std::filesystem::path beside = std::filesystem::path(SettingsStrings().programFolder) / name;
        // With an empty program folder the path would be just the name, relative to the current
        // directory. A file that exists but fails to load falls through to the system's search.
        if (!SettingsStrings().programFolder.empty() && std::filesystem::exists(beside)) {
            if (void* module = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        }
        return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    void* Entry(void* module, const char* entry) override { return dlsym(module, entry); }
    void Close(void* module) override { dlclose(module); }
};

void ReportPluginFault(const std::string& text) {
    ShowMessage(Message{AfxGetAppName(), text, MsgIcon::Stop, MsgButtons::Ok});
}

// Where the loader looks for the plug-in, in the words of the messages.
std::string PluginPlaces() {
    const std::string& folder = SettingsStrings().programFolder;
    return (folder.empty() ? std::string() : "in " + folder + " and ") + "where the system looks for shared libraries";
}

}  // namespace

PluginLoader& SystemPluginLoader() {
    static DlopenLoader loader;
    return loader;
}

bool RunCdWriter(PluginLoader& loader, void* mainWindow, CdWriterConvert convert) {
    void* module = loader.Open(kCdWriterModule);
    if (module == nullptr) {
        ReportPluginFault(std::string("The CD-writing plug-in is not installed: ") + kCdWriterModule +
                          " was not found " + PluginPlaces() + ".\nPlease install Lyrandelle CD writer.");
        return false;
    }
    void* function = loader.Entry(module, "QVCD_Run");
    if (function == nullptr) {
        ReportPluginFault(std::string("The CD-writing plug-in ") + kCdWriterModule +
                          " is damaged: it has no entry QVCD_Run.\nPlease reinstall Lyrandelle CD writer.");
    } else {
        reinterpret_cast<CdWriterRun>(function)(mainWindow, convert);
    }
    // Reached with or without the entry, so an opened module is closed on both paths. The
    // plug-in's code may be unloaded here, so it must have finished its work when its entry
    // returns.
    loader.Close(module);
    // True means that the entry was called, not that a CD was written.
    return function != nullptr;
}

}  // namespace lyr
