#include "platform/LocalInstanceGuard.h"

#include "platform/Log.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray handoverRequest = QByteArrayLiteral("brindlewick-come-forward\n");
constexpr int longestRequest = 64;
constexpr int handoverMilliseconds = 5000;
constexpr int retryMilliseconds = 100;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

LocalInstanceGuard::LocalInstanceGuard(const QString &folder, Log &log) : log(log)
{
    if (folder.isEmpty())
        return;
    lockPath = folder + QStringLiteral("/brindlewick.lock");
    socketPath = folder + QStringLiteral("/brindlewick.socket");
}

LocalInstanceGuard::~LocalInstanceGuard()
{
    server.reset(); // removes the socket file while the lock still says it is ours
    if (lockDescriptor >= 0)
        ::close(lockDescriptor);
}

InstanceGuard::Claim LocalInstanceGuard::claim()
{
    if (lockPath.isEmpty()) {
        log.write(QStringLiteral("No private folder for the instance lock; this start runs "
                                 "without checking for another one"));
        return Claim::First;
    }
    // The holder may be starting (its socket appears a moment after its lock) or quitting (its
    // socket is gone a moment before its lock): both are tried until one answers.
    const QDeadlineTimer deadline(handoverMilliseconds);
    while (true) {
        switch (takeLock()) {
        case LockOutcome::Taken:
            listen();
            return Claim::First;
        case LockOutcome::Unusable:
            return Claim::First;
        case LockOutcome::Held:
            break;
        }
        if (handOver(deadline))
            return Claim::HandedOver;
        if (deadline.hasExpired())
            break;
        QThread::msleep(retryMilliseconds);
    }
    log.write(QStringLiteral("Brindlewick runs already but does not answer at %1; this start "
                             "ends")
                  .arg(socketPath));
    return Claim::NoAnswer;
}

LocalInstanceGuard::LockOutcome LocalInstanceGuard::takeLock()
{
    // Close-on-exec: a tool started from here must not keep the lock after this process ends.
    const int descriptor = ::open(QFile::encodeName(lockPath).constData(),
                                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        log.write(QStringLiteral("The instance lock %1 cannot be opened (%2); this start runs "
                                 "without checking for another one")
                      .arg(lockPath, systemError()));
        return LockOutcome::Unusable;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        lockDescriptor = descriptor;
        return LockOutcome::Taken;
    }
    const bool held = errno == EWOULDBLOCK;
    const QString problem = systemError();
    ::close(descriptor);
    if (held)
        return LockOutcome::Held;
    log.write(QStringLiteral("The instance lock %1 cannot be taken (%2); this start runs "
                             "without checking for another one")
                  .arg(lockPath, problem));
    return LockOutcome::Unusable;
}

void LocalInstanceGuard::setHandoverHandler(std::function<void()> newHandler)
{
    handler = std::move(newHandler);
}

void LocalInstanceGuard::listen()
{
    // Holding the lock, any socket file left there is from an instance that ended abruptly.
    QLocalServer::removeServer(socketPath);
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(),
                     [this] { acceptHandovers(); });
    if (!server->listen(socketPath))
        log.write(QStringLiteral("Later starts cannot hand over: %1 (%2)")
                      .arg(socketPath, server->errorString()));
}

bool LocalInstanceGuard::handOver(const QDeadlineTimer &deadline)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // Connecting to a listening socket succeeds at once; waiting here only bounds a slow one.
    if (!socket.waitForConnected(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000))))
        return false;
    socket.write(handoverRequest);
    socket.waitForBytesWritten(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)));
    if (socket.bytesToWrite() > 0)
        return false;
    socket.disconnectFromServer();
    log.write(QStringLiteral("Brindlewick runs already; it was asked to show its Preferences"));
    return true;
}

void LocalInstanceGuard::acceptHandovers()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket,
                         [this, socket] { readRequest(socket); });
        readRequest(socket);
    }
}

void LocalInstanceGuard::readRequest(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        // Whatever talks at length here is no later start.
        if (socket->bytesAvailable() > longestRequest)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(longestRequest + 1);
    socket->disconnectFromServer();
    if (line != handoverRequest)
        return;
    log.write(QStringLiteral("Another start of Brindlewick handed over to this one"));
    if (handler)
        handler();
}
