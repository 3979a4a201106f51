/*
 * Fills a text template with a payment's data and writes one file per payment. The constructor
 * loads the folder and the template into members, exportPayments() lets the store pick the
 * payments out of the given statuses, and fileText() makes the content of each file.
 * exportPayments() returns nothing, so a file that could not be written shows only in the log.
 */
#include "paymentexporter.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "findedpayment.h"
#include "instanceholder.h"
#include "log.h"
#include "paymentstatus.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

namespace {

QString amount(double value)
{
    // Format 'f' with two digits keeps large sums out of exponent form: 1234567.5 becomes
    // 1234567.50, with a point in any locale.
    return QString::number(value, 'f', 2);
}

} // namespace

PaymentExporter::PaymentExporter()
{
    if (const QSharedPointer<AbstractSetting> settings =
            InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings")))
        exportDir = settings->value(SettingKey::main__exportDir);
    QFile file(templatePath());
    if (!file.exists()) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("not found predprocessing template %1").arg(templatePath()));
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        return;
    QTextStream in(&file);
    // The template is decoded with the system's codec while the result is written as Windows-1251,
    // so the template's encoding must match the machine's locale.
    in.setCodec(QTextCodec::codecForLocale());
    templateText = in.readAll();
}

QString PaymentExporter::templatePath()
{
    return QStringLiteral("../templates/ru/predprocessing.tmp");
}

bool PaymentExporter::isActive() const
{
    return !exportDir.isEmpty() && !templateText.isEmpty();
}

void PaymentExporter::exportPayments(QList<PaymentStatus> statuses, qint32 userId)
{
    if (!isActive())
        return;
    const QSharedPointer<AbstractDb> store = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    if (!store)
        return;
    const FindedPaymentList payments = store->getNotRegisteredPayments(&statuses, userId);
    const QString pattern = exportDir + QStringLiteral("/%1.txt");
    for (const FindedPayment &payment : payments) {
        // The server's number names the file, so a second export of the same payment replaces its
        // file.
        QFile file(pattern.arg(payment.serverPtId));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            LOG_ERROR(Log::DefaultLogger, QStringLiteral("could not create file %1").arg(file.fileName()));
            continue;
        }
        QTextStream out(&file);
        out.setCodec("Windows-1251");
        out << fileText(payment);
        // The stream buffers its text; without this flush the check below could miss a write that
        // fails.
        out.flush();
        if (out.status() != QTextStream::Ok || file.error() != QFileDevice::NoError)
            LOG_ERROR(Log::DefaultLogger, QStringLiteral("could not write file %1").arg(file.fileName()));
        file.close();
    }
}

QString PaymentExporter::fileText(const FindedPayment &payment) const
{
    QString provider = payment.providerTitle;
    if (provider.isEmpty()) {
        const QSharedPointer<AbstractDb> store = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
        const Provider found = store ? store->getProvider(payment.providerId, -1) : Provider();
        // A provider the store cannot find is named by its id.
        provider = found.providerId.isEmpty() ? payment.providerId : found.getCaption();
    }
    QString text = templateText;
    text.replace(QStringLiteral("%%paymentReceiptDate%%"), payment.postDate.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")));
    text.replace(QStringLiteral("%%paymentTransactionNumber%%"), QString::number(payment.serverPtId));
    text.replace(QStringLiteral("%%providerShortName%%"), provider);
    text.replace(QStringLiteral("%%paymentAccount%%"), payment.getMainField());
    // With toPay 100 and commission 2.5 the three amounts come out as 102.50, 2.50 and 100.00.
    text.replace(QStringLiteral("%%paymentFromAmount%%"), amount(payment.toPay + payment.commission));
    text.replace(QStringLiteral("%%paymentCommission%%"), amount(payment.commission));
    text.replace(QStringLiteral("%%paymentToAmount%%"), amount(payment.toPay));
    return text;
}
