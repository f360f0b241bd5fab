#pragma once
// Throw-away settings, data, state and temporary folders for a test:
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME and TMPDIR point into a
// temporary folder for the test's lifetime (start-up removes the undo files
// it finds in the temporary folder and the files of killed saves noted in the
// state folder, which must not be another program's). SANE_CONFIG_DIR points
// to a configuration that names no scanner backend: a scan command probes no
// device of the machine, and loads no backend that leaks when it is unloaded.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "platform/ui/Profile.h"

namespace lyr::test {

class ScopedXdgFolders {
public:
    ScopedXdgFolders()
        : m_config(Redirect("XDG_CONFIG_HOME", "/config")),
          m_data(Redirect("XDG_DATA_HOME", "/data")),
          m_state(Redirect("XDG_STATE_HOME", "/state")),
          m_temp(Redirect("TMPDIR", "/tmp")),
          m_sane(Redirect("SANE_CONFIG_DIR", "/sane")) {
        QDir().mkpath(m_folder.path() + QLatin1String("/tmp"));
        QDir().mkpath(m_folder.path() + QLatin1String("/sane"));
        QFile backends(m_folder.path() + QLatin1String("/sane/dll.conf"));
        (void)backends.open(QIODevice::WriteOnly);
        SetProfileRoot("Corvant", "Lyrandelle");
    }
    ~ScopedXdgFolders() {
        Restore("XDG_CONFIG_HOME", m_config);
        Restore("XDG_DATA_HOME", m_data);
        Restore("XDG_STATE_HOME", m_state);
        Restore("TMPDIR", m_temp);
        Restore("SANE_CONFIG_DIR", m_sane);
    }
    ScopedXdgFolders(const ScopedXdgFolders&) = delete;
    ScopedXdgFolders& operator=(const ScopedXdgFolders&) = delete;

    std::string Root() const { return m_folder.path().toStdString(); }
    std::string DataHome() const { return Root() + "/data"; }
    std::string TempFolder() const { return Root() + "/tmp"; }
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
    Previous m_state;
    Previous m_temp;
    Previous m_sane;
};

}  // namespace lyr::test
