#pragma once
// Throw-away settings and data folders for a test: XDG_CONFIG_HOME and
// XDG_DATA_HOME point into a temporary folder for the test's lifetime.

#include <QByteArray>
#include <QTemporaryDir>

#include <string>

#include "platform/ui/Profile.h"

namespace lyr::test {

class ScopedXdgFolders {
public:
    ScopedXdgFolders() : m_config(Redirect("XDG_CONFIG_HOME", "/config")), m_data(Redirect("XDG_DATA_HOME", "/data")) {
        SetProfileRoot("Corvant", "Lyrandelle");
    }
    ~ScopedXdgFolders() {
        Restore("XDG_CONFIG_HOME", m_config);
        Restore("XDG_DATA_HOME", m_data);
    }
    ScopedXdgFolders(const ScopedXdgFolders&) = delete;
    ScopedXdgFolders& operator=(const ScopedXdgFolders&) = delete;

    std::string Root() const { return m_folder.path().toStdString(); }
    std::string DataHome() const { return Root() + "/data"; }
    bool IsValid() const { return m_folder.isValid(); }

private:
    struct Previous {
        bool bSet = false;
        QByteArray value;
    };
    Previous Redirect(const char* name, const char* sub) {
        Previous previous{qEnvironmentVariableIsSet(name), qgetenv(name)};
        qputenv(name, (m_folder.path() + QLatin1String(sub)).toLocal8Bit());
        return previous;
    }
    static void Restore(const char* name, const Previous& previous) {
        if (previous.bSet) {
            qputenv(name, previous.value);
        } else {
            qunsetenv(name);
        }
    }

    QTemporaryDir m_folder;
    Previous m_config;
    Previous m_data;
};

}  // namespace lyr::test
