#include "app/program/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <memory>

#include "app/program/HandOverMessage.h"

namespace lyr {

QString InstanceSocketName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
    if (user.isEmpty()) user = QDir::home().dirName();
    // In the user's own runtime folder, which only the user can enter.
    QString name = QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                       .filePath(QStringLiteral("LyrandelleClass-") + user);
    // One program per settings folder: a user's other settings (as tests
    // make) run a program of their own.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.isEmpty()) name += QLatin1Char('-') + QString::number(qHash(QDir::cleanPath(config), 0), 16);
    return name;
}

std::vector<std::string> FileArguments(const QStringList& arguments, const QString& workingFolder) {
    std::vector<std::string> files;
    const QDir base(workingFolder);
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) continue;
        files.push_back(QDir::cleanPath(base.absoluteFilePath(argument)).toStdString());
    }
    return files;
}

bool HandToRunningInstance(const QString& socketName, const std::vector<std::string>& files, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(timeoutMs)) return false;
    const std::vector<std::uint8_t> message = EncodeHandOver(files);
    socket.write(reinterpret_cast<const char*>(message.data()), static_cast<qint64>(message.size()));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs)) return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

InstanceListener::InstanceListener(FilesHandler onFiles, QObject* parent)
    : QObject(parent), m_onFiles(std::move(onFiles)), m_server(new QLocalServer(this)) {
    connect(m_server, &QLocalServer::newConnection, this, &InstanceListener::OnConnection);
}

InstanceListener::~InstanceListener() = default;

bool InstanceListener::Listen(const QString& socketName) {
    // Someone answers: another program runs. Nobody: at most a socket left
    // behind by one that ended, which goes.
    QLocalSocket probe;
    probe.connectToServer(socketName);
    if (probe.waitForConnected(500)) return false;
    QLocalServer::removeServer(socketName);
    return m_server->listen(socketName);
}

void InstanceListener::OnConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Shared by the two handlers: freed with the socket even when the
        // program ends before the sender hangs up.
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
            received->append(socket->readAll());
            // More than any message: not ours.
            if (static_cast<std::size_t>(received->size()) > HandOverMaxBytes()) socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
            received->append(socket->readAll());
            const auto files = DecodeHandOver(
                std::span(reinterpret_cast<const std::uint8_t*>(received->constData()), static_cast<std::size_t>(received->size())));
            socket->deleteLater();
            if (files && m_onFiles) m_onFiles(*files);
        });
    }
}

}  // namespace lyr
