#pragma once

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>

class QNetworkReply;

// One HTTP(S) GET: the body is written to standard output as it arrives, a failure is one
// line on standard error. Past the size cap or the deadline the transfer is abandoned.
// ended() carries the exit status (FetchStatus) once, from the event loop.
class Fetch : public QObject
{
    Q_OBJECT

public:
    Fetch(qint64 maximumBytes, std::chrono::milliseconds deadline);
    void start(const QUrl &source);

signals:
    void ended(int status);

private:
    void end(int status, const QString &problem);
    void checkAnnouncedSize();
    void writeArrivedData();
    void transferEnded();

    qint64 maximumBytes;
    qint64 receivedBytes = 0;
    QTimer deadline;
    QFile output;
    QNetworkAccessManager network;
    QPointer<QNetworkReply> reply;
    bool done = false;
};
