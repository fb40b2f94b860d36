#include "fetch/Fetch.h"

#include "fetch/FetchStatus.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <cstdio>
#include <unistd.h>

Fetch::Fetch(qint64 maximumBytes, std::chrono::milliseconds deadline) : maximumBytes(maximumBytes)
{
    this->deadline.setSingleShot(true);
    this->deadline.setInterval(deadline);
    connect(&this->deadline, &QTimer::timeout, this, [this] {
        end(FetchStatus::TooSlow,
            tr("The transfer did not end within %1 ms.").arg(this->deadline.interval()));
    });
}

void Fetch::start(const QUrl &source)
{
    // Unbuffered: what arrives is passed on at once, and nothing is held back at the end.
    if (!output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return end(FetchStatus::Failed,
                   tr("Standard output cannot be written: %1").arg(output.errorString()));
    // Nothing but the web: file:, qrc: and data: addresses would read this machine instead.
    const QString scheme = source.scheme();
    if (!source.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return end(FetchStatus::Usage, tr("Only http:// and https:// addresses can be fetched."));

    QNetworkRequest request(source);
    request.setTransferTimeout(); // a stalled server must not hold the transfer until the deadline
    reply = network.get(request);
    deadline.start();
    connect(reply, &QNetworkReply::metaDataChanged, this, &Fetch::checkAnnouncedSize);
    connect(reply, &QNetworkReply::readyRead, this, &Fetch::writeArrivedData);
    connect(reply, &QNetworkReply::finished, this, &Fetch::transferEnded);
}

void Fetch::end(int status, const QString &problem)
{
    if (done)
        return;
    done = true;
    deadline.stop();
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (!problem.isEmpty()) {
        QString line = problem.simplified(); // one line, whatever the network layer said
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    QMetaObject::invokeMethod(
        this, [this, status] { emit ended(status); }, Qt::QueuedConnection);
}

// A declared length past the cap fails before the body arrives.
void Fetch::checkAnnouncedSize()
{
    bool known = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > maximumBytes)
        end(FetchStatus::TooLarge,
            tr("The body is larger than the %1 bytes allowed.").arg(maximumBytes));
}

void Fetch::writeArrivedData()
{
    if (done)
        return;
    const QByteArray data = reply->readAll();
    receivedBytes += data.size();
    if (receivedBytes > maximumBytes)
        return end(FetchStatus::TooLarge,
                   tr("The body is larger than the %1 bytes allowed.").arg(maximumBytes));
    if (output.write(data) != data.size())
        end(FetchStatus::Failed,
            tr("Standard output cannot be written: %1").arg(output.errorString()));
}

void Fetch::transferEnded()
{
    if (done)
        return;
    writeArrivedData();
    if (done)
        return;
    if (reply->error() != QNetworkReply::NoError)
        return end(FetchStatus::Failed, reply->errorString());
    end(FetchStatus::Fetched, {});
}
