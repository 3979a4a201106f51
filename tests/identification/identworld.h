// One identification test's world: a home folder of its own (so the documents folder and anything
// Qt might write land in a temporary folder), the real store, handler and HTTP transport against
// the loopback test gateway with a signed-in operator, SANE's "test" backend configured by the test,
// and the transport's queue sent every 50 ms instead of every second.
#pragma once

#include "handlerfixture.h"
#include "testgateway.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

class IdentWorld
{
public:
    // Call before anything asks for a standard path.
    static void prepareProcess(const QTemporaryDir &home, const QTemporaryDir &saneConfig);

    bool open(QString &error);
    TestGateway *gateway() const { return env.gateway(); }
    HandlerFixture::Environment env;

    // The folder the schemes write their files to; its files, sorted by name.
    static QString documents();
    static QStringList documentFiles();
    // The page count pdfinfo reads from the file; -1 when it cannot read it.
    static int pdfPages(const QString &path);
    // SANE's "test" backend for the next scans: one scanner, a small page at 50 dpi, plus lines.
    static void configureScanner(const QString &folder, const QStringList &lines, bool withBackend = true);

private:
    QTimer m_pump;
};

// Reply elements of the gateway.
namespace Gate {
// <identification> with the fields as missing fields and an optional person id.
QString identification(const QStringList &fieldElements, const QString &personId = QString());
QString field(const QString &type, const QString &id, const QString &title, bool required = true,
              const QString &extra = QString());
QString person(const QString &id, const QString &first, const QString &middle, const QString &last,
               const QString &level);
QString findPerson(const QStringList &persons);
} // namespace Gate
