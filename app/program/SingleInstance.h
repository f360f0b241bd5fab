#pragma once
// One running program per user: the first start listens on a local socket
// named after the main window's class and the user; a later start hands its
// files to it and ends.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QLocalServer;

namespace lyr {

// "LyrandelleClass-<user>" in the user's runtime folder, with a mark of the
// settings folder when one is set.
QString InstanceSocketName();

// The command line's file arguments made absolute against `workingFolder`
// (options, which start with '-', are not files).
std::vector<std::string> FileArguments(const QStringList& arguments, const QString& workingFolder);

// Sends the files to the running program; false when none answers.
bool HandToRunningInstance(const QString& socketName, const std::vector<std::string>& files, int timeoutMs = 2000);

// The running program's end: every complete message calls `onFiles` on the
// user-interface thread (with no files, the sender only asked to be shown).
class InstanceListener : public QObject {
public:
    using FilesHandler = std::function<void(const std::vector<std::string>& files)>;
    explicit InstanceListener(FilesHandler onFiles, QObject* parent = nullptr);
    ~InstanceListener() override;

    // Listens under the name; a socket left by a program that ended is
    // replaced. False when another program listens there already.
    bool Listen(const QString& socketName);

private:
    void OnConnection();

    FilesHandler m_onFiles;
    QLocalServer* m_server;
};

}  // namespace lyr
