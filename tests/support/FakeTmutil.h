#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/QtPrinters.h"

// Drives the fixture script tests/fixtures/tmutil: for each command line it prints a chosen
// answer, exits with a chosen status, optionally sleeps first, and records every call.
class FakeTmutil
{
public:
    FakeTmutil();
    ~FakeTmutil();

    // The executable to hand to the controller as the tmutil path.
    static QString path();

    void setAnswer(const QStringList &arguments, const QByteArray &output, int exitStatus = 0,
                   double sleepSeconds = 0);
    void setStatus(const QByteArray &document) { setAnswer({"status", "-X"}, document); }
    void setDestinations(const QByteArray &document)
    {
        setAnswer({"destinationinfo", "-X"}, document);
    }
    // Every command line run so far, one entry per call, arguments joined by blanks.
    QStringList calls() const;
    void clearCalls();

private:
    QTemporaryDir directory;
    QByteArray previousDirectory;
};

// An XML property list with the given dictionary body, e.g.
// "<key>Running</key><integer>1</integer>".
QByteArray propertyListDocument(const QByteArray &dictionaryBody);
