#include "app/program/CdWriterPlugin.h"

#include <dlfcn.h>

#include <filesystem>

#include "app/SettingsStore.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

class DlopenLoader : public PluginLoader {
public:
    void* Open(const std::string& name) override {
        const std::filesystem::path beside = std::filesystem::path(SettingsStrings().programFolder) / name;
        if (!SettingsStrings().programFolder.empty() && std::filesystem::exists(beside)) {
            if (void* module = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        }
        return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    void* Entry(void* module, const char* entry) override { return dlsym(module, entry); }
    void Close(void* module) override { dlclose(module); }
};

void ReportPluginFault(const char* text) {
    ShowMessage(Message{AfxGetAppName(), text, MsgIcon::Stop, MsgButtons::Ok});
}

}  // namespace

PluginLoader& SystemPluginLoader() {
    static DlopenLoader loader;
    return loader;
}

bool RunCdWriter(PluginLoader& loader, void* mainWindow, CdWriterConvert convert) {
    void* module = loader.Open(kCdWriterModule);
    if (module == nullptr) {
        ReportPluginFault("QVCD.dll is missing.\nPlease install Lyrandelle CD writer.");
        return false;
    }
    void* function = loader.Entry(module, "QVCD_Run");
    if (function == nullptr) {
        ReportPluginFault("QVCD.dll is corrupted.\nPlease reinstall Lyrandelle CD writer.");
    } else {
        reinterpret_cast<CdWriterRun>(function)(mainWindow, convert);
    }
    loader.Close(module);
    return function != nullptr;
}

}  // namespace lyr
