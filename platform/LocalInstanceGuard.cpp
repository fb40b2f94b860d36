#include "platform/LocalInstanceGuard.h"

#include "platform/LocalSocket.h"
#include "platform/Log.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QObject>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray handoverRequest = QByteArrayLiteral("brindlewick-come-forward\n");
constexpr int longestRequest = 64;
constexpr int handoverMilliseconds = 5000;
constexpr int retryMilliseconds = 100;
constexpr int pendingHandovers = 8; // connections the system queues before they are accepted
constexpr int openHandovers = 8;    // accepted connections read at one time

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Fails (ENAMETOOLONG) for a path the socket address has no room for.
bool fillAddress(const QByteArray &path, sockaddr_un &address)
{
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// Waits until the socket can be written, at most a second and never past the deadline.
bool waitUntilWritable(int descriptor, const QDeadlineTimer &deadline)
{
    while (true) {
        pollfd watched{descriptor, POLLOUT, 0};
        const int result =
            ::poll(&watched, 1, int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)));
        if (result > 0)
            return (watched.revents & POLLOUT) != 0;
        if (result == 0 || errno != EINTR || deadline.hasExpired())
            return false;
    }
}

} // namespace

// One accepted handover connection; its socket is closed when it ends or goes.
class HandoverConnection : public QObject
{
public:
    HandoverConnection(int descriptor, QObject *parent)
        : QObject(parent), descriptor(descriptor), notifier(descriptor, QSocketNotifier::Read)
    {
    }
    ~HandoverConnection() override { closeSocket(); }
    bool ended() const { return descriptor < 0; }
    // Closes the socket now and deletes the connection later: it may be ending from inside
    // its own notice. It leaves the open ones at once, so it no longer counts among them.
    void end()
    {
        if (ended())
            return;
        closeSocket();
        setParent(nullptr);
        deleteLater();
    }

    int descriptor;
    QSocketNotifier notifier;
    QByteArray received;

private:
    void closeSocket()
    {
        if (ended())
            return;
        notifier.setEnabled(false);
        ::close(descriptor);
        descriptor = -1;
    }
};

LocalInstanceGuard::LocalInstanceGuard(const QString &folder, Log &log) : log(log)
{
    if (folder.isEmpty())
        return;
    lockPath = folder + QStringLiteral("/brindlewick.lock");
    socketPath = folder + QStringLiteral("/brindlewick.socket");
}

LocalInstanceGuard::~LocalInstanceGuard()
{
    connections.reset();
    if (listener) {
        listener.reset();
        ::close(listeningDescriptor);
        // Removed while the lock still says it is ours.
        ::unlink(QFile::encodeName(socketPath).constData());
    }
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
    const QByteArray path = QFile::encodeName(socketPath);
    // Holding the lock, any socket file left there is from an instance that ended abruptly.
    ::unlink(path.constData());
    sockaddr_un address{};
    const int descriptor = fillAddress(path, address) ? openLocalSocket() : -1;
    const bool bound =
        descriptor >= 0 &&
        ::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // Only this user may connect; the mode is set before listen(), while nobody can.
    if (!bound || ::chmod(path.constData(), 0600) != 0 ||
        ::listen(descriptor, pendingHandovers) != 0) {
        const QString problem = systemError();
        if (descriptor >= 0)
            ::close(descriptor);
        if (bound)
            ::unlink(path.constData());
        log.write(
            QStringLiteral("Later starts cannot hand over: %1 (%2)").arg(socketPath, problem));
        return;
    }
    listeningDescriptor = descriptor;
    connections = std::make_unique<QObject>();
    listener = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    QObject::connect(listener.get(), &QSocketNotifier::activated, listener.get(),
                     [this] { acceptHandovers(); });
}

bool LocalInstanceGuard::handOver(const QDeadlineTimer &deadline)
{
    sockaddr_un address{};
    if (!fillAddress(QFile::encodeName(socketPath), address))
        return false;
    const int descriptor = openLocalSocket();
    if (descriptor < 0)
        return false;
    const auto closeSocket = qScopeGuard([descriptor] { ::close(descriptor); });
    // Connecting to a listening socket succeeds at once; a full queue or no listener is
    // another try later. Only an interrupted or (on some systems) pending connect is awaited.
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS && errno != EINTR)
            return false;
        int problem = 0;
        socklen_t size = sizeof problem;
        if (!waitUntilWritable(descriptor, deadline) ||
            ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &problem, &size) != 0 || problem != 0)
            return false;
    }
    qsizetype sent = 0;
    while (sent < handoverRequest.size()) {
        const ssize_t count = sendWithoutSignal(descriptor, handoverRequest.constData() + sent,
                                                std::size_t(handoverRequest.size() - sent));
        if (count > 0)
            sent += count;
        else if (count < 0 && errno == EINTR)
            continue;
        else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
                 waitUntilWritable(descriptor, deadline))
            continue;
        else
            return false;
    }
    log.write(QStringLiteral("Brindlewick runs already; it was asked to show its Preferences"));
    return true;
}

void LocalInstanceGuard::acceptHandovers()
{
    while (true) {
        const int descriptor = acceptLocalConnection(listeningDescriptor);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors or memory: the queue stays readable, so the notice
                // would come back at once; it rests a moment instead.
                listener->setEnabled(false);
                QTimer::singleShot(retryMilliseconds, listener.get(),
                                   [this] { listener->setEnabled(true); });
            }
            return;
        }
        // Later starts come one at a time; a crowd of open connections is none of them.
        if (connections->children().size() >= openHandovers) {
            ::close(descriptor);
            continue;
        }
        auto *connection = new HandoverConnection(descriptor, connections.get());
        QObject::connect(&connection->notifier, &QSocketNotifier::activated, connection,
                         [this, connection] { readRequest(connection); });
        // A peer that connects and says nothing must not hold its socket here for good.
        QTimer::singleShot(handoverMilliseconds, connection, [connection] { connection->end(); });
        readRequest(connection);
    }
}

void LocalInstanceGuard::readRequest(HandoverConnection *connection)
{
    if (connection->ended())
        return;
    qsizetype lineEnd = -1;
    while (lineEnd < 0) {
        char bytes[longestRequest + 1];
        const qsizetype room = longestRequest + 1 - connection->received.size();
        const ssize_t count = ::read(connection->descriptor, bytes, std::size_t(room));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the rest comes with the next notice
        if (count <= 0)
            return connection->end(); // closed or failed before a whole line
        connection->received.append(bytes, count);
        lineEnd = connection->received.indexOf('\n');
        // Whatever talks at length here is no later start.
        if (lineEnd < 0 && connection->received.size() > longestRequest)
            return connection->end();
    }
    const QByteArray line = connection->received.left(lineEnd + 1);
    connection->end();
    if (line != handoverRequest)
        return;
    log.write(QStringLiteral("Another start of Brindlewick handed over to this one"));
    if (handler)
        handler();
}
