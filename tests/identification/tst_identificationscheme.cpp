// The "identification" plug-in end to end: loaded by the plug-in loader, hosted as the main window
// hosts it, against the real store, handler and HTTP transport and the loopback test gateway, with
// the tests' camera feed, SANE's "test" scanner and files chosen from temporary folders.
#include "identificationscheme.h"
#include "identsteps.h"
#include "identworld.h"
#include "schemehost.h"
#include "testframefeed.h"

#include "devicesmanager.h"
#include "dialogwidget.h"
#include "memoryappender.h"
#include "pagepreview.h"
#include "paymentfieldlistview.h"
#include "basewidget.h"

#include <QFileDialog>
#include <QPushButton>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace IdentSteps;

namespace {

// Eleven digits, within the 10 to 15 the phone field's pattern accepts. The log test also searches
// for this text, so it has to stay distinctive.
const QString Phone = QStringLiteral("79161234567");

// The false on "mname" makes it optional: "Next" is enabled once phone, first and last name are
// filled, and the tests leave the middle name blank.
QStringList personalFields()
{
    return {Gate::field("number", "phone", "Phone", true, "regexp=\"\\d{10,15}\" min=\"10\" max=\"15\""),
            Gate::field("text", "fname", "First name"), Gate::field("text", "lname", "Last name"),
            Gate::field("text", "mname", "Middle name", false)};
}

// The two flags decide whether the photo and document steps offer "Skip". A test that wants to
// pass a step without a picture has to make its field optional.
QStringList imageFields(bool photoRequired, bool docRequired)
{
    return personalFields() << Gate::field("image", "photo", "Photo", photoRequired)
                            << Gate::field("image", "docImage", "Document", docRequired);
}

// The file format follows from the path's suffix. An empty result means the save failed, which a
// caller can check before it offers the file to the scheme. The temporary painter is gone at the
// end of its statement, so nothing is still painting when the image is saved.
QString writeImage(const QString &path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).drawText(image.rect(), Qt::AlignCenter, QStringLiteral("page"));
    return image.save(path) ? path : QString();
}

// The checksum PNG puts behind each chunk, computed bit by bit without a table. The register
// starts with all bits set and is inverted at the end, as PNG requires; a reader rejects a chunk
// with a wrong checksum, and the size in the header would then never be considered.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        // The cast matters where char is signed: the byte 0x89 would otherwise widen to 0xFFFFFF89
        // and disturb the upper 24 bits too. In the loop below, 0u - (crc & 1u) is all ones for a
        // set low bit and zero for a clear one, so the polynomial is applied without a branch.
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims the size; nothing behind it.
QByteArray claimingPng(quint32 width, quint32 height)
{
    // The chunk's type and data share one array because the checksum covers both, but not the
    // length in front of them.
    QByteArray ihdr("IHDR");
    char numbers[8];
    // PNG numbers are big-endian: a width of 100000 is 0x000186A0 and is written as 00 01 86 A0.
    qToBigEndian(width, numbers);
    qToBigEndian(height, numbers + 4);
    ihdr.append(numbers, 8);
    // The explicit count is needed: the literal contains zero bytes, at which a plain C string
    // would end.
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    char length[4];
    // The length counts the data alone: 4 bytes of width, 4 of height and the 5 appended above
    // make 13, without the 4 letters of the type.
    qToBigEndian(quint32(13), length);
    png.append(length, 4).append(ihdr);
    char crc[4];
    qToBigEndian(crc32(ihdr), crc);
    png.append(crc, 4);
    // One empty data chunk and the end: a reader gets as far as the header's size.
    for (const QByteArray &chunk : {QByteArray("IDAT"), QByteArray("IEND")}) {
        // With no data the length is 0 and the checksum runs over the type's four letters alone.
        qToBigEndian(quint32(0), length);
        png.append(length, 4).append(chunk);
        qToBigEndian(crc32(chunk), crc);
        png.append(crc, 4);
    }
    return png;
}

} // namespace

// Each test row gets a fresh world and host from init(), while the three temporary folders last
// for the whole class. Tests therefore script the gateway first, then start a run through
// startAndFill() or the host, and walk the forms by object name. Files left in m_files survive
// into later tests; the documents folder is emptied before each one.
class TestIdentificationScheme : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_sane;
    QTemporaryDir m_files;
    std::unique_ptr<IdentWorld> m_world;
    std::unique_ptr<SchemeHost> m_host;

    TestGateway *gateway() { return m_world->gateway(); }
    SchemeHost &host() { return *m_host; }
    // The cast is not checked at run time, so the host's flow of this name has to be the
    // identification plug-in's object.
    IdentificationScheme *scheme()
    {
        return static_cast<IdentificationScheme *>(host().flow(QStringLiteral("identification")).data());
    }
    // Replaces the scheme's file question with one that answers at once, whatever parent and texts
    // it is given. The path is captured by value, so the caller's string may go away.
    // realFileDialog() does not call this and so gets the real dialog.
    void chooseFile(const QString &path)
    {
        scheme()->openFileQuestion = [path](QWidget *, const QString &, const QString &) { return path; };
    }
    // Filters out other commands, so positions count identifications alone: 0 is the empty request
    // for the field set, 1 the first one with entered values.
    QList<GatewayExchange> identifications() const
    {
        QList<GatewayExchange> list;
        for (const GatewayExchange &e : m_world->gateway()->exchanges())
            if (e.request.command == QLatin1String("identification"))
                list << e;
        return list;
    }
    // An index past the end gives the same empty map as a request without fields. A test that
    // expects an empty request must therefore check the number of identifications as well. If a
    // name were sent twice, the later value would stay.
    QMap<QString, QString> sentFields(int index) const
    {
        QMap<QString, QString> map;
        const QList<GatewayExchange> list = identifications();
        if (index < list.size())
            for (const auto &pair : list.at(index).request.fields)
                map.insert(pair.first, pair.second);
        return map;
    }
    // Starts a run and fills the personal fields of the input form.
    void startAndFill(const QVariant &input = QVariant())
    {
        // The script's first reply has to contain the personal fields, or the typing below finds
        // no editor. The input is handed to the run unchanged; foreignImageValue() uses it to
        // plant a path.
        QVERIFY(host().run(QStringLiteral("identification"), input));
        QVERIFY(waitForForm(host(), "inputForm"));
        QVERIFY(type(host(), "fieldView", "phone", Phone));
        QVERIFY(type(host(), "fieldView", "fname", "Zinaida"));
        QVERIFY(type(host(), "fieldView", "lname", "Kukushkina"));
        // The optional middle name is still blank here, so this also shows that it does not hold
        // "Next" back.
        QVERIFY(buttonEnabled(host(), "pushButton"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_sane.isValid() && m_files.isValid());
        IdentWorld::prepareProcess(m_home, m_sane);
    }

    void init()
    {
        // Back to 1000 ms for a waiting second: the late reply row of replies() shortens it to 5
        // ms, and the value outlives the test that set it.
        BaseWidget::setWaitSecondLength(1000);
        // Restores a working scanner after tests that configured a failing one or none at all.
        IdentWorld::configureScanner(m_sane.path(), {});
        m_world.reset(new IdentWorld);
        QString error;
        QVERIFY2(m_world->open(error), qPrintable(error));
        DeviceHub::DevicesManager::instance()->setScannerDriver(QStringLiteral("sanescanner"));
        m_host.reset(new SchemeHost);
        // Tests compare the exact content and number of files here, so leftovers of an earlier run
        // would falsify them. The folder itself goes too; a test that puts files there first has
        // to create it.
        QDir(IdentWorld::documents()).removeRecursively();
    }

    void cleanup()
    {
        // Reverse order of creation: the hosted scheme goes before the world that holds its
        // gateway.
        m_host.reset();
        m_world.reset();
    }

    // The first run asks for the field set with an empty request and fills it from the input; without
    // a "photo" field "Next" sends the fields and the gateway's person ends the run; the same object's
    // second run shows the input form at once.
    void fieldSetThenInput()
    {
        Log::MemoryAppender log(Log::DefaultLogger);
        gateway()->setOperationScript("identification",
                                      {Gate::identification(personalFields()), Gate::identification({}, "P-100")});
        QVERIFY(host().run("identification", QVariantMap{{"phone", Phone}, {"fname", "Ivan"}}));
        // Checked without waiting: run() has to show the wait form before it returns, ahead of the
        // gateway's reply.
        QCOMPARE(host().formName(), QString("waitForm"));
        // Compared as images because QPixmap has no equality operator.
        QCOMPARE(host().form()->icon().toImage(), QPixmap(QStringLiteral(":/forms/wait.png")).toImage());
        QVERIFY(waitForForm(host(), "inputForm"));
        // The count makes the next check meaningful, since sentFields(0) would also be empty if
        // nothing had been sent.
        QCOMPARE(identifications().size(), 1);
        QVERIFY(sentFields(0).isEmpty());
        QCOMPARE(value(host(), "fieldView", "phone"), Phone);
        QCOMPARE(value(host(), "fieldView", "fname"), QString("Ivan"));
        // The input supplied phone and first name; the required last name is still missing.
        QVERIFY(!buttonEnabled(host(), "pushButton"));
        QVERIFY(type(host(), "fieldView", "lname", "Petrov"));
        QVERIFY(buttonEnabled(host(), "pushButton"));
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "resultForm"));
        // The blank middle name is left out of the request, yet the output below lists it as an
        // empty string. The extra parentheses keep the commas between the braces from splitting
        // the macro's arguments.
        QCOMPARE(sentFields(1), (QMap<QString, QString>{{"phone", Phone}, {"fname", "Ivan"}, {"lname", "Petrov"}}));
        QCOMPARE(text(host()), QString("Identification complete"));
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(host().finished, QStringList{"identification true"});
        QCOMPARE(scheme()->getOutputData().toMap(),
                 (QVariantMap{{"phone", Phone}, {"fname", "Ivan"}, {"lname", "Petrov"}, {"mname", ""},
                              {"PersonId", "P-100"}}));
        // A request writes one line, its own message; stopping and "Next" write none.
        int requests = 0;
        for (const QString &line : log.messages()) {
            if (line.contains("IdentificationScheme::requestServer")) {
                // Checking the end of the line rather than a part of it ensures that no field
                // values follow the message.
                QVERIFY2(line.endsWith("\nCommand load fields sended"), qPrintable(line));
                ++requests;
            }
            QVERIFY2(!line.contains("IdentificationScheme::stop"), qPrintable(line));
            QVERIFY2(!line.contains("IdentificationScheme::onInputComplete"), qPrintable(line));
        }
        // One for the field set and one for the entered values.
        QCOMPARE(requests, 2);

        // The field set is kept from the first run, so the input form appears without a wait and
        // the count stays at 2. The values are not kept: "fname" is blank again, and only the new
        // input is filled in.
        QVERIFY(host().run("identification", QVariantMap{{"lname", "Sidorov"}}));
        QCOMPARE(host().formName(), QString("inputForm"));
        QCOMPARE(identifications().size(), 2);
        QCOMPARE(value(host(), "fieldView", "fname"), QString());
        QCOMPARE(value(host(), "fieldView", "lname"), QString("Sidorov"));
    }

    // What the reply to the entered fields leads to.
    void replies_data()
    {
        // A fault of 0 means none; other values are cast to GatewayFault. "afterClose" is empty
        // when the row ends at the form, "finished" when closing the form ends the run, and
        // otherwise the name of the form that follows.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("afterClose");
        QTest::newRow("person") << Gate::identification({}, "P-1") << 0 << "resultForm" << "Identification complete"
                                << "";
        // The caption's entities are decoded once, by the XML reader, so the message must show the
        // tags as literal characters. The fields are listed by caption, not by name, and joined
        // with commas.
        QTest::newRow("missing fields")
            << Gate::identification({Gate::field("text", "passport", "Passport &lt;b&gt;no&lt;/b&gt;"),
                                     Gate::field("text", "address", "Address")})
            << 0 << "errorForm" << "Some required fields not set: Passport <b>no</b>, Address" << "inputForm";
        // The scripted reply is a valid person, so the error can come from the injected fault
        // alone.
        QTest::newRow("http 500") << Gate::identification({}, "P-1") << int(GatewayFault::Http500) << "errorForm"
                                  << "Operation failed" << "finished";
        QTest::newRow("code 0 without a result") << QString("") << 0 << "errorForm" << "Process error" << "finished";
        QTest::newRow("late reply") << Gate::identification({}, "P-1") << int(GatewayFault::Delay) << "resultForm"
                                    << "Identification complete" << "";
    }

    void replies()
    {
        QFETCH(QString, reply);
        QFETCH(int, fault);
        QFETCH(QString, form);
        QFETCH(QString, message);
        QFETCH(QString, afterClose);
        gateway()->setOperationScript("identification", {Gate::identification(personalFields()), reply});
        startAndFill();
        // Injected after the input form is up: the request for the field set has been answered by
        // then, and the fault meets the request with the entered values.
        if (fault != 0)
            gateway()->injectFault(GatewayFault(fault));
        if (GatewayFault(fault) == GatewayFault::Delay) {
            // 60 s of waiting last 0.3 s here; the gateway answers after 3 s.
            gateway()->setDelay(3000);
            // Shortened only now, so that the first request ran with normal waiting. 60 waiting
            // seconds of 5 ms make 300 ms, well before the reply at 3000 ms, which leaves time to
            // see the timeout form.
            BaseWidget::setWaitSecondLength(5);
            QVERIFY(click(host(), "pushButton"));
            QVERIFY(waitForForm(host(), "errorForm"));
            QCOMPARE(text(host()), QString("Operation timeout error"));
        } else {
            QVERIFY(click(host(), "pushButton"));
        }
        // In the late row the timeout form is still open here, and the reply itself has to replace
        // it with the result, without a click in between.
        QVERIFY(waitForForm(host(), form));
        QCOMPARE(text(host()), message);
        // The message may contain captions from the gateway; as rich text their tags would be
        // rendered instead of shown.
        QCOMPARE(host().form()->getTextLabel()->textFormat(), Qt::PlainText);
        if (form == QLatin1String("errorForm"))
            QVERIFY(host().form()->informativeText().contains(QStringLiteral("start the identification again")));
        if (afterClose.isEmpty())
            return;
        QVERIFY(click(host(), "pushButton"));
        if (afterClose == "finished") {
            QCOMPARE(host().finished, QStringList{"identification false"});
        } else {
            QCOMPARE(host().formName(), afterClose);
            // Closing the message about missing fields leads back to the input with the typed
            // values kept, so nothing has to be entered twice.
            QCOMPARE(value(host(), "fieldView", "fname"), QString("Zinaida"));
        }
    }

    // A camera photo, two scans and a chosen file: the gateway gets both PDFs, of 1 and 3 pages, as
    // they lie on disk; its person ends the run, and every file the run made is gone.
    void cameraScansAndFile()
    {
        // The feed stands in for the camera and has a frame ready before the run, since the
        // snapshot is taken as soon as the camera form appears.
        TestFrameFeed feed;
        feed.setFrame(TestFrameFeed::makeFrame(QVideoFrame::Format_YUYV, QSize(320, 240), 3));
        const QString chosen = writeImage(m_files.filePath("page3.png"), QSize(400, 560), Qt::darkCyan);
        QVERIFY(!chosen.isEmpty());
        gateway()->setOperationScript("identification",
                                      {Gate::identification(imageFields(true, true)), Gate::identification({}, "P-7")});
        // At the request the files are still there: what the gateway got is compared with them.
        QMap<QString, QByteArray> onDisk;
        QMap<QString, int> pages;
        // The index counts exchanges of all commands, hence the check of the command below. The
        // empty request for the field set is skipped as well, as no files exist for it.
        connect(gateway(), &TestGateway::exchanged, this, [&](int index) {
            const GatewayExchange &e = gateway()->exchanges().at(index);
            if (e.request.command != QLatin1String("identification") || e.request.fields.isEmpty())
                return;
            for (const QString &name : IdentWorld::documentFiles()) {
                QFile file(IdentWorld::documents() + "/" + name);
                if (file.open(QIODevice::ReadOnly))
                    onDisk.insert(name, file.readAll());
            }
            for (const auto &pair : e.request.fields) {
                if (pair.first != QLatin1String("photo") && pair.first != QLatin1String("docImage"))
                    continue;
                // The decoded copy goes to the tests' own folder: in the documents folder it would
                // be counted among the run's files.
                const QString copy = m_files.filePath(pair.first + ".pdf");
                QFile out(copy);
                if (out.open(QIODevice::WriteOnly))
                    out.write(QByteArray::fromBase64(pair.second.toLatin1()));
                // Closing flushes the data, which pdfPages() then reads through the path.
                out.close();
                pages.insert(pair.first, IdentWorld::pdfPages(copy));
                const QByteArray sent = QByteArray::fromBase64(pair.second.toLatin1());
                // A key ending in " on disk" is set only if some file equals the sent bytes
                // exactly. Without a match it stays absent, and value() returns 0 where the test
                // expects 1.
                for (auto it = onDisk.constBegin(); it != onDisk.constEnd(); ++it)
                    if (it.value() == sent)
                        pages.insert(pair.first + " on disk", 1);
            }
        });

        startAndFill();
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "personCameraForm"));
        QVERIFY(!buttonShown(host(), "pushButtonRight")); // "photo" is required: no "Skip"
        QCOMPARE(feed.running(), 1);
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(host().formName(), QString("photoConfirmForm"));
        // The camera is released as soon as the snapshot is taken, not when the photo is
        // confirmed.
        QCOMPARE(feed.running(), 0);
        QStringList files = IdentWorld::documentFiles();
        QCOMPARE(files.size(), 1);
        QVERIFY(QRegularExpression("^img_\\d{8}_\\d{6}\\.jpg$").match(files.first()).hasMatch());
        // The mask keeps only the bits of group and others; an empty set means the photo is
        // readable and writable by its owner alone.
        QCOMPARE(QFile::permissions(IdentWorld::documents() + "/" + files.first())
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                        | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(IdentWorld::documents()) & (QFileDevice::ReadOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "documentForm"));
        files = IdentWorld::documentFiles();
        // Still one file, but now a PDF: confirming the photo turned the JPEG into a document and
        // removed the original.
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().endsWith(".pdf"));
        QCOMPARE(QFile::permissions(IdentWorld::documents() + "/" + files.first())
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        // "Add page" returns to the document form with the page kept, so two rounds collect two
        // pages. The file chosen afterwards is the third, which gives the 3 pages expected of
        // "docImage".
        for (int scan = 0; scan < 2; ++scan) {
            QCOMPARE(host().form()->findChild<QPushButton *>("pushButtonSecond")->text(), QString("From scanner"));
            QVERIFY(click(host(), "pushButtonSecond"));
            QVERIFY(waitForForm(host(), "pageConfirmForm"));
            QVERIFY(click(host(), "pushButtonRight")); // "Add page"
            QCOMPARE(host().formName(), QString("documentForm"));
        }
        QVERIFY(host().scannerWindows >= 2);
        chooseFile(chosen);
        QVERIFY(click(host(), "pushButton")); // "Open scan"
        QCOMPARE(host().formName(), QString("pageConfirmForm"));
        // The chosen picture is used where it lies; a copy in the documents folder would make this
        // 4.
        QCOMPARE(IdentWorld::documentFiles().size(), 3); // the photo's PDF and two scans
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "resultForm"));

        QCOMPARE(pages.value("photo"), 1);
        QCOMPARE(pages.value("docImage"), 3);
        QCOMPARE(pages.value("photo on disk"), 1);
        QCOMPARE(pages.value("docImage on disk"), 1);
        QCOMPARE(onDisk.size(), 2); // the scans went into the PDF and were removed
        QCOMPARE(IdentWorld::documentFiles(), QStringList());
        // Cleaning up after the run must not reach the operator's own file.
        QVERIFY(QFile::exists(chosen));
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(scheme()->getOutputData().toMap().value("PersonId").toString(), QString("P-7"));
    }

    // Missing fields after the images: the message, the run's files removed, the input again with
    // the entered values and without the images.
    void missingFieldsAfterImages()
    {
        // The false leaves the run without a scanner, and this test creates no camera feed. With
        // neither device the photo step opens the file form instead of the camera form.
        IdentWorld::configureScanner(m_sane.path(), {}, false);
        const QString chosen = writeImage(m_files.filePath("photo.jpg"), QSize(300, 400), Qt::darkRed);
        gateway()->setOperationScript("identification",
                                      {Gate::identification(imageFields(true, false)),
                                       Gate::identification({Gate::field("text", "inn", "Tax number")})});
        startAndFill();
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "openPhotoForm"));
        QVERIFY(!buttonShown(host(), "pushButtonRight"));
        chooseFile(chosen);
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(host().formName(), QString("photoConfirmForm"));
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(host().formName(), QString("documentForm"));
        // Neither scanner nor camera: no second button; "docImage" is optional: "Skip".
        QVERIFY(!buttonShown(host(), "pushButtonSecond"));
        QCOMPARE(IdentWorld::documentFiles().size(), 1);
        QVERIFY(click(host(), "pushButtonRight"));
        QVERIFY(waitForForm(host(), "errorForm"));
        QCOMPARE(text(host()), QString("Some required fields not set: Tax number"));
        // The files are gone while the error is still shown, before the operator closes it.
        QCOMPARE(IdentWorld::documentFiles(), QStringList());
        QVERIFY(QFile::exists(chosen));
        QVERIFY(sentFields(1).contains("photo"));
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(host().formName(), QString("inputForm"));
        QCOMPARE(value(host(), "fieldView", "lname"), QString("Kukushkina"));
        // "Next" asks for the photo again: the earlier one was deleted, so its value must not
        // survive into the new request.
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "openPhotoForm"));
    }

    // A snapshot without a frame, a failed scan, a scanner that cannot start: a message on the same
    // form, no page, no file.
    void failedCaptures_data()
    {
        // "snapshot" fails in the photo step; the other two skip the photo and fail in the
        // document step, with a scanner that reports an error or one that is no longer there.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("camera without a frame") << "snapshot" << "There is no picture from the camera yet";
        QTest::newRow("scan fails") << "scan" << "The scan failed";
        QTest::newRow("scanner gone") << "no scanner" << "The scanner could not be started";
    }

    void failedCaptures()
    {
        QFETCH(QString, step);
        QFETCH(QString, message);
        // No frame is set yet, which is the whole condition of the "snapshot" row.
        TestFrameFeed feed;
        gateway()->setOperationScript("identification", {Gate::identification(imageFields(false, true))});
        startAndFill();
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "personCameraForm"));
        if (step == "snapshot") {
            QVERIFY(click(host(), "pushButton"));
            QCOMPARE(host().formName(), QString("personCameraForm"));
        } else {
            feed.setFrame(TestFrameFeed::makeFrame(QVideoFrame::Format_RGB32, QSize(64, 48)));
            QVERIFY(click(host(), "pushButtonRight")); // "Skip" the photo
            QVERIFY(waitForForm(host(), "documentForm"));
            // Changed only after the document form is up: the scanner had to be present when the
            // form was built, or there would be no second button to click.
            IdentWorld::configureScanner(m_sane.path(), {"read-status-code \"SANE_STATUS_IO_ERROR\""},
                                         step == "scan");
            QVERIFY(click(host(), "pushButtonSecond"));
            QCOMPARE(host().formName(), QString("documentForm"));
        }
        QCOMPARE(text(host()), message);
        QCOMPARE(IdentWorld::documentFiles(), QStringList());
        // After a failure the form stays usable, and closing it ends the run as unsuccessful.
        QVERIFY(click(host(), "pushButtonClose"));
        QCOMPARE(host().finished, QStringList{"identification false"});
    }

    // Files refused on choice, before anything is decoded, naming the file.
    void refusedFiles_data()
    {
        // A "size" of 0 leaves the file as long as its content; a larger value stretches it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        // The file is 57 bytes long: 8 of signature, 25 of header chunk and two empty chunks of
        // 12. Decoded at 4 bytes a pixel, the claimed picture would take 40 GB, so it has to be
        // refused from the header.
        QTest::newRow("claims 100000 x 100000") << "huge.png" << claimingPng(100000, 100000) << qint64(0)
                                               << "The picture in the file huge.png is too large";
        QTest::newRow("no image") << "broken.jpg" << QByteArray("not a picture at all") << qint64(0)
                                  << "The file broken.jpg is not a readable image";
        QTest::newRow("no PDF") << "fake.pdf" << QByteArray("<html>fake</html>") << qint64(0)
                                << "The file fake.pdf is not a PDF document";
        // The claimed 100 x 100 pixels are harmless; one byte over the limit is what refuses this
        // file, with a message about the file rather than the picture.
        QTest::newRow("over the size") << "big.png" << claimingPng(100, 100)
                                       << qint64(IdentificationScheme::MaxImageFileBytes + 1)
                                       << "The file big.png is too large";
    }

    void refusedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        const QString path = m_files.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        if (size > 0)
            QVERIFY(file.resize(size)); // sparse: no disk space taken
        // Closed before the scheme looks at it, so that the buffered content is on disk.
        file.close();
        IdentWorld::configureScanner(m_sane.path(), {}, false);
        gateway()->setOperationScript("identification", {Gate::identification(imageFields(true, true))});
        startAndFill();
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "openPhotoForm"));
        chooseFile(path);
        QVERIFY(click(host(), "pushButton"));
        // The refusal keeps the operator on the same form, where another file can be chosen at
        // once.
        QCOMPARE(host().formName(), QString("openPhotoForm"));
        QCOMPARE(text(host()), message);
        QCOMPARE(IdentWorld::documentFiles(), QStringList());
        QFile::remove(path);
    }

    // Names keep the second but never take an existing file's; the run removes only what it made,
    // not even a PDF the operator chose from the documents folder.
    void documentFileNames()
    {
        TestFrameFeed feed;
        feed.setFrame(TestFrameFeed::makeFrame(QVideoFrame::Format_RGB32, QSize(160, 120), 1));
        QVERIFY(QDir().mkpath(IdentWorld::documents()));
        // Other runs' files of this second and the next ones.
        QStringList others;
        const QDateTime now = QDateTime::currentDateTime();
        // Occupies the names of 20 seconds, so a snapshot within that time meets an existing file.
        // Started at 10:15:58, the names run from 101558 to 101617.
        for (int s = 0; s < 20; ++s) {
            const QString name = "img_" + now.addSecs(s).toString("yyyyMMdd_hhmmss") + ".jpg";
            QFile other(IdentWorld::documents() + "/" + name);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("another run's photo");
            others << name;
        }
        {
            // The inner block ends the painter and then the writer, in that order, which completes
            // the PDF before the run reads it.
            QPdfWriter own(IdentWorld::documents() + "/own.pdf");
            QPainter painter(&own);
            painter.drawText(100, 100, "own document");
        }
        others << "own.pdf";
        // Sorted for the comparison with the folder's listing at the end. "own.pdf" sorts behind
        // the names starting with "img_", so leaving out the last entry below leaves just the
        // photos.
        others.sort();
        gateway()->setOperationScript("identification",
                                      {Gate::identification(imageFields(true, true)), Gate::identification({}, "P-3")});
        startAndFill();
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "personCameraForm"));
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(host().formName(), QString("photoConfirmForm"));
        QVERIFY(click(host(), "pushButtonLeft")); // "Back": the snapshot goes
        QVERIFY(waitForForm(host(), "personCameraForm"));
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "documentForm"));
        // One more than the foreign files: the PDF of the confirmed photo. The snapshot given up
        // with "Back" would show here as a second one.
        QCOMPARE(IdentWorld::documentFiles().size(), others.size() + 1);
        for (const QString &name : others.mid(0, others.size() - 1)) {
            QFile other(IdentWorld::documents() + "/" + name);
            QVERIFY(other.open(QIODevice::ReadOnly));
            QCOMPARE(other.readAll(), QByteArray("another run's photo"));
        }
        // Lies in the same folder as the run's own files, so being in that folder cannot be what
        // marks a file for removal.
        chooseFile(IdentWorld::documents() + "/own.pdf");
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(host().formName(), QString("pageConfirmForm"));
        // The chosen PDF shows its first page, not its path.
        auto *preview = host().form()->findChild<PagePreview *>(QStringLiteral("pagePreview"));
        QVERIFY(preview && preview->isVisible());
        QCOMPARE(preview->file(), IdentWorld::documents() + "/own.pdf");
        QVERIFY(text(host()).isEmpty());
        // The page is rendered in the background; the picture can be checked only once loading has
        // ended.
        QTRY_VERIFY(!preview->isLoading());
        QVERIFY(!preview->picture().isNull());
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "resultForm"));
        QCOMPARE(IdentWorld::documentFiles(), others);
    }

    // An image value the run did not make is refused before the request: never read, never removed.
    void foreignImageValue_data()
    {
        // The two rows plant the path in a field that has its own step and in one that has none.
        QTest::addColumn<QString>("field");
        QTest::newRow("photo from the input") << "photo";
        QTest::newRow("another image field") << "scan2";
    }

    void foreignImageValue()
    {
        QFETCH(QString, field);
        const QString secret = m_files.filePath("secret.key");
        QFile file(secret);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("private");
        file.close();
        IdentWorld::configureScanner(m_sane.path(), {}, false);
        // With all image fields optional both steps can be skipped, and the planted value stays as
        // the input gave it.
        gateway()->setOperationScript(
            "identification",
            {Gate::identification(imageFields(false, false) << Gate::field("image", "scan2", "Second scan", false))});
        startAndFill(QVariantMap{{field, secret}});
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "openPhotoForm"));
        QVERIFY(click(host(), "pushButtonRight"));
        QCOMPARE(host().formName(), QString("documentForm"));
        QVERIFY(click(host(), "pushButtonRight"));
        // No wait is needed, as the refusal happens before anything is sent. The single
        // identification counted below is the one that fetched the field set.
        QCOMPARE(host().formName(), QString("errorForm"));
        QVERIFY(text(host()).contains("was not made by this identification"));
        QCOMPARE(identifications().size(), 1);
        QVERIFY(QFile::exists(secret));
        // Closing this error leads back to the input form instead of ending the run.
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(host().formName(), QString("inputForm"));
    }

    // Field sets a gateway should not send still give a usable form; its texts stay text.
    void hostileFieldSets_data()
    {
        // "editors" lists the fields the form has to offer: duplicates collapse into one, and an
        // unknown type or an unreadable pattern still gets an editor that accepts typing.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("editors");
        QTest::newRow("empty") << QStringList() << QStringList();
        QTest::newRow("duplicates") << QStringList{Gate::field("text", "fname", "First"), Gate::field("text", "fname", "Again")}
                                    << QStringList{"fname"};
        QTest::newRow("unknown type") << QStringList{Gate::field("hologram", "holo", "Hologram")} << QStringList{"holo"};
        QTest::newRow("broken regexp") << QStringList{Gate::field("text", "code", "Code", true, "regexp=\"([a-z\"")}
                                       << QStringList{"code"};
        QTest::newRow("markup caption") << QStringList{Gate::field("text", "note", "&lt;img src=x&gt;&lt;b&gt;Note")}
                                        << QStringList{"note"};
    }

    void hostileFieldSets()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, editors);
        gateway()->setOperationScript("identification",
                                      {Gate::identification(fields), Gate::identification({}, "P-9")});
        QVERIFY(host().run("identification"));
        QVERIFY(waitForForm(host(), "inputForm"));
        PaymentFieldListView *view = fieldView(host(), "fieldView");
        QVERIFY(view);
        QCOMPARE(view->fields().size(), editors.size());
        for (const QString &name : editors) {
            QVERIFY(type(host(), "fieldView", name, "abc"));
            // The decoded caption contains an img tag, which a label left to detect the format
            // itself could render.
            for (QLabel *label : view->findChildren<QLabel *>())
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QVERIFY(click(host(), "pushButton"));
        // Without fields the form after "Next" is still the input form; the other rows reach the
        // person in the second reply.
        QVERIFY(waitForForm(host(), fields.isEmpty() ? "inputForm" : "resultForm"));
    }

    // No personal data in any log, end to end: names, phone, person id, image content.
    void noPersonalDataInLogs()
    {
        // One appender for each logger, in place before the run starts, so that its first request
        // is covered too.
        Log::MemoryAppender defaults(Log::DefaultLogger), gate(Log::GateLogger), sql(Log::SqlLogger),
            devices(Log::DeviceHub), updater(Log::DatabaseUpdater);
        IdentWorld::configureScanner(m_sane.path(), {}, false);
        const QString chosen = writeImage(m_files.filePath("face.png"), QSize(200, 260), Qt::darkGreen);
        gateway()->setOperationScript("identification",
                                      {Gate::identification(imageFields(true, false)),
                                       Gate::identification({}, "PID-SECRET-9")});
        startAndFill();
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "openPhotoForm"));
        chooseFile(chosen);
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "documentForm"));
        QVERIFY(click(host(), "pushButtonRight"));
        QVERIFY(waitForForm(host(), "resultForm"));
        QVERIFY(click(host(), "pushButton"));
        // Proves that the gateway's log was really captured; with an empty one the searches below
        // would pass without testing anything.
        QVERIFY(gate.contains("Identification coming"));
        // "JVBERi" is "%PDF-" in Base64: the start of every image the request carried.
        for (const QString &secret : {Phone, QString("Zinaida"), QString("Kukushkina"), QString("PID-SECRET-9"),
                                      QString("JVBERi")}) {
            // Each text is searched in each of the five logs. On failure the message gives the
            // text, not the log it was found in.
            for (const Log::MemoryAppender *log : {&defaults, &gate, &sql, &devices, &updater})
                QVERIFY2(!log->contains(secret), qPrintable(secret));
        }
    }

    // The program's own question: the real file dialog with the caption and filter, offscreen.
    void realFileDialog()
    {
        IdentWorld::configureScanner(m_sane.path(), {}, false);
        const QString chosen = writeImage(m_files.filePath("dialog.png"), QSize(120, 160), Qt::darkBlue);
        gateway()->setOperationScript("identification", {Gate::identification(imageFields(true, true))});
        startAndFill();
        QVERIFY(click(host(), "pushButton"));
        QVERIFY(waitForForm(host(), "openPhotoForm"));
        QString caption;
        QStringList filters;
        QTimer poll;
        poll.setInterval(20);
        // The question blocks inside the click until the dialog closes, so the answer has to come
        // from a timer started beforehand. It looks again every 20 ms until a visible dialog turns
        // up.
        connect(&poll, &QTimer::timeout, this, [&] {
            QFileDialog *dialog = nullptr;
            // The dialog the question shows now: one left from an earlier question may still wait
            // for its deletion.
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *candidate = qobject_cast<QFileDialog *>(widget); candidate && candidate->isVisible())
                    dialog = candidate;
            if (!dialog)
                return;
            // Stopped before the dialog is answered, so that a further tick cannot type into it
            // again. Caption and filters are copied now because the dialog is closed by the time
            // they are compared.
            poll.stop();
            caption = dialog->windowTitle();
            filters = dialog->nameFilters();
            // As an operator does: the path typed into the file name editor, then Return.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setText(chosen);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        poll.start();
        QVERIFY(click(host(), "pushButton"));
        QCOMPARE(caption, QString("Select file"));
        QCOMPARE(filters, QStringList{"Images (*.png *.bmp *.jpg *.jpeg *.tif *.tiff *.svg *.pdf)"});
        // Reaching the confirmation shows that the path typed into the dialog came back to the
        // scheme as the chosen file.
        QCOMPARE(host().formName(), QString("photoConfirmForm"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated meta-object code has to
// be included after it.
QTEST_MAIN(TestIdentificationScheme)
#include "tst_identificationscheme.moc"
