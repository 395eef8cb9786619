/*
 * Keeps one running instance per user over a local socket whose name is built from the key and the
 * user. The constructor first tries to connect. If an instance answers, it sends "activate" and
 * m_first stays false. Otherwise it listens under that name and marks itself first. Each later
 * connection is closed at once; the window set by setMainWindow is then un-minimised and raised,
 * and activated is emitted.
 */
#include "platform/widgets/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QWidget>

namespace platform {

namespace {

// Milliseconds allowed for connecting and, separately, for flushing the write.
constexpr int kConnectMs = 1000;

QString serverName(const QString &key)
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QDir::home().dirName();
    QString name = key + u'-' + user;
    // Every character other than a letter, digit, underscore, dot or hyphen becomes an underscore;
    // key "obedar" with user "a b" gives "obedar-a_b".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    return name.replace(unsafe, QStringLiteral("_"));
}

// Asks a running instance to come forward; false when none answers.
bool pingRunning(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write("activate\n");
    socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    return true;
}

}  // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent), m_name(serverName(key))
{
    if (pingRunning(m_name))
        return;
    m_server = new QLocalServer(this);
    // UserAccessOption limits the socket to the user who created it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by an instance that crashed.
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    m_first = true;
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::setMainWindow(QWidget *window)
{
    m_window = window;
}

void SingleInstance::onConnection()
{
    // The data sent is never read, so any connection counts as a request to come forward.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromServer();
    }
    if (m_window) {
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    emit activated();
}

}  // namespace platform
