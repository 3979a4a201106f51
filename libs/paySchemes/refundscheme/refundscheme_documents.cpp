// The refund documents: the KM-3 act and the fiscal return of a same-session refund, the client's
// request and the cash outflow order of a later one, filled from the templates in "../templates/ru",
// printed through the host and kept, owner-only, in "documents/refund_<id>" for a reprint.
#include "refundscheme.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "dialogwidget.h"
#include "documenttemplate.h"
#include "instanceholder.h"
#include "log.h"
#include "privatefiles.h"
#include "userinfo.h"
#include "utillity.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace {

const QString TemplateFolder = QStringLiteral("../templates/ru");

QString setting(SettingKey::Id key)
{
    const auto settings = InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    return settings ? settings->value(key) : QString();
}

} // namespace

// Built from the current payment's id, so the payment must be set first. Payment 1234 gives
// "documents/refund_1234" both when the copies are written and when they are read for a reprint.
QString RefundScheme::refundFolder() const
{
    return Utillity::getWritablePath() + QStringLiteral("documents/refund_%1").arg(payment.ptId);
}

// Reads whatever documentFolder and documentName point to: a template when called through
// readTemplate(), a kept copy when called from onRefundPrint(). A file that is missing, cannot be
// opened or is empty gives an empty string, which the callers take as "skip this document".
QString RefundScheme::loadReceiptTempate()
{
    QFile file(documentFolder + QLatin1Char('/') + documentName);
    if (!file.exists()) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Not found %1 template").arg(documentName));
        return QString();
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Can't open %1 template file").arg(documentName));
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

void RefundScheme::saveContentToFile(QString &content)
{
    QFile file(documentFolder + QLatin1Char('/') + documentName);
    // The payer's name, phone, address and identity document: the operator's to keep, no one else's.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
        || !file.setPermissions(PrivateFiles::FileMode)) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Can't open file %1").arg(documentName));
        return;
    }
    const QByteArray bytes = content.toUtf8();
    if (file.write(bytes) != bytes.size())
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Can't open file %1").arg(documentName));
}

// Both members are set on each call because keepCopy() points them at the refund folder between
// two templates. The check in onRefundAccept() runs before printDocuments() has fixed the absolute
// folder, so it reads through the relative one.
QString RefundScheme::readTemplate(const QString &name)
{
    documentFolder = templateFolder.isEmpty() ? TemplateFolder : templateFolder;
    documentName = name;
    return loadReceiptTempate();
}

// Sends an HTML paper that is neither registered nor printed on the device; the fiscal return in
// printDocuments() has these flags the other way round.
void RefundScheme::emitDocument(const QString &text)
{
    PrintablePaymentReceipt receipt;
    receipt.text = text;
    receipt.needRegister = false;
    receipt.printOnDevice = false;
    receipt.isHtml = true;
    receipt.isSale = true;
    emit printReceipt(receipt);
}

void RefundScheme::keepCopy(const QString &name, QString text)
{
    documentFolder = refundFolder();
    documentName = name;
    saveContentToFile(text);
}

QHash<QString, QString> RefundScheme::commonValues()
{
    // Words and figures come from one whole number of cents, so they cannot disagree: 1250.05 is
    // 125005, which gives 1250 for the main part and 5 for the fraction.
    const qint64 cents = DocumentTemplate::cents(payment.sum);
    // Read once, so that the dates in the table match even if midnight passes while it is filled.
    const QDate today = QDate::currentDate();
    return {
        {QStringLiteral("amountfracwords"), Utillity::intToWords(cents % 100)},
        {QStringLiteral("amountwords"), Utillity::intToWords(cents / 100)},
        {QStringLiteral("amount"), DocumentTemplate::centsText(cents)},
        {QStringLiteral("postyear"), QString::number(today.year())},
        {QStringLiteral("postmonth"), Utillity::monthToWords(today.month())},
        {QStringLiteral("postday"), QString::number(today.day())},
        {QStringLiteral("postdate"), today.toString(QStringLiteral("dd.MM.yyyy"))},
        {QStringLiteral("currentyear"), QString::number(today.year())},
        {QStringLiteral("currentmonth"), Utillity::monthToWords(today.month())},
        {QStringLiteral("currentday"), QString::number(today.day())},
        {QStringLiteral("inn"), setting(SettingKey::info__inn)},
        {QStringLiteral("okpo"), setting(SettingKey::info__okpo)},
        {QStringLiteral("dealername"), setting(SettingKey::info__dealerName)},
        {QStringLiteral("accountantname"), setting(SettingKey::info__accountantName)},
        {QStringLiteral("directorname"), setting(SettingKey::info__directorName)},
        {QStringLiteral("directorfunction"), setting(SettingKey::info__directorFunction)},
    };
}

// Runs after the store has accepted the refund, so a missing template costs only its own document
// and the run still finishes. The value table grows as it goes: each document is filled with what
// was inserted before it.
void RefundScheme::printDocuments()
{
    // Taken once: printing may move the current folder, the templates stay where they were.
    templateFolder = QDir(TemplateFolder).absolutePath();
    // Must come before the first keepCopy(), as opening a file for writing does not create its
    // folder.
    Utillity::createDir(refundFolder());
    const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    const QString providerName = payment.provider.name.isEmpty() ? payment.provider.providerId : payment.provider.name;
    // Zeros stay when there is no store to ask.
    qint32 storedSession = 0;
    qint32 storedDocument = 0;
    if (db)
        db->getFiscalPayment(payment.ptId, payment.userId, storedSession, storedDocument);
    QHash<QString, QString> values = commonValues();
    values.insert(QStringLiteral("providername"), providerName);

    if (!laterRefund) {
        values.insert(QStringLiteral("kkm"), kkmName);
        values.insert(QStringLiteral("checknumber"), QString::number(storedDocument));
        const QString act = DocumentTemplate::fill(readTemplate(QStringLiteral("km3_template.html")), values, true);
        if (!act.isEmpty()) {
            emitDocument(act);
            keepCopy(QStringLiteral("km3.html"), act);
        }
        // The ids are zeroed first, so without a store the receipt shows 0 and not a leftover
        // value.
        UserInfo account;
        account.userId = 0;
        account.pointId = 0;
        if (db)
            db->getUserInfo(payment.userId, account);
        values.insert(QStringLiteral("transactionid"), QString::number(payment.ptId));
        values.insert(QStringLiteral("pointaddress"), setting(SettingKey::info__pointAddress));
        values.insert(QStringLiteral("supportphone"), setting(SettingKey::info__supportPhone));
        values.insert(QStringLiteral("supportemail"), setting(SettingKey::info__supportEMail));
        values.insert(QStringLiteral("officeaddress"), setting(SettingKey::info__officeAddress));
        values.insert(QStringLiteral("username"), account.userName);
        values.insert(QStringLiteral("userid"), QString::number(account.userId));
        values.insert(QStringLiteral("pointname"), account.pointName);
        values.insert(QStringLiteral("pointid"), QString::number(account.pointId));
        // The fiscal return is plain text for the registrator: values printable, not escaped.
        const QString text = DocumentTemplate::fill(readTemplate(QStringLiteral("refund_payment.tmp")), values, false);
        // This one is not kept, so a reprint of a same-session refund brings back only the act.
        if (!text.isEmpty()) {
            PrintablePaymentReceipt receipt;
            receipt.providerName = DocumentTemplate::printable(providerName);
            // Taken from the table, so the registered amount is the one printed in the text.
            receipt.amount = values.value(QStringLiteral("amount"));
            receipt.text = text;
            receipt.needRegister = true;
            receipt.printOnDevice = true;
            receipt.isHtml = false;
            receipt.isSale = false;
            emit printReceipt(receipt);
        }
    } else {
        // The three names go in with a single arg() call, so a "%2" typed into one of them is not
        // replaced by the next.
        const QString person = QStringLiteral("%1 %2 %3").arg(getFieldValue(QStringLiteral("lname")),
                                                              getFieldValue(QStringLiteral("fname")),
                                                              getFieldValue(QStringLiteral("mname")));
        const QDate checkDate = db ? db->findPaymentById(payment.ptId, payment.userId).postDate.date() : QDate();
        // A date that does not exist, such as 31.02.2020, parses as invalid, and the day, month
        // and year below are then taken as 0.
        const QDate docDate = QDate::fromString(getFieldValue(QStringLiteral("docIssueDate")),
                                                QStringLiteral("dd.MM.yyyy"));
        values.insert(QStringLiteral("person"), person);
        // The receipt number falls back to the payment id: stored document 57 gives 57, stored 0
        // with payment 1234 gives 1234.
        values.insert(QStringLiteral("checknumber"),
                      QString::number(storedDocument > 0 ? qlonglong(storedDocument) : payment.ptId));
        values.insert(QStringLiteral("checkdate"), checkDate.toString(QStringLiteral("dd.MM.yyyy")));
        values.insert(QStringLiteral("docyear"), QString::number(docDate.isValid() ? docDate.year() : 0));
        values.insert(QStringLiteral("docmonth"), Utillity::monthToWords(docDate.isValid() ? docDate.month() : 0));
        values.insert(QStringLiteral("docday"), QString::number(docDate.isValid() ? docDate.day() : 0));
        // The template keys are lower case while the field names are not: "docIssuer" is read from
        // the form and stored as "docissuer".
        for (const QString &name : {QStringLiteral("phone"), QStringLiteral("docIssuer"), QStringLiteral("docNumber"),
                                    QStringLiteral("docTitle"), QStringLiteral("address")})
            values.insert(name.toLower(), getFieldValue(name));
        const QString request =
            DocumentTemplate::fill(readTemplate(QStringLiteral("refundrequest_template.html")), values, true);
        if (!request.isEmpty()) {
            emitDocument(request);
            keepCopy(QStringLiteral("refundrequest.html"), request);
        }
        values.insert(QStringLiteral("description"), tr("inability of payment"));
        values.insert(QStringLiteral("document"),
                      QStringList{getFieldValue(QStringLiteral("docTitle")), getFieldValue(QStringLiteral("docNumber")),
                                  tr("issued"), getFieldValue(QStringLiteral("docIssuer")),
                                  getFieldValue(QStringLiteral("docIssueDate"))}
                          .join(QLatin1Char(' ')));
        const QString order = DocumentTemplate::fill(readTemplate(QStringLiteral("rko_template.html")), values, true);
        if (!order.isEmpty()) {
            emitDocument(order);
            keepCopy(QStringLiteral("rko.html"), order);
        }
    }
    // Cleared so that the next refund resolves the folder anew.
    templateFolder.clear();
    // From this phase on onClose() does nothing, so closing the form during the delay cannot end
    // the run a second time.
    phase = Phase::Finishing;
    if (dialog)
        dialog->setWaitState(true, 0);
    delayedFinish(1000);
}

// Sends the kept files as they were saved, without filling templates again, so they carry the
// dates and names of the refund itself. Neither the store nor the cash box is touched.
void RefundScheme::onRefundPrint()
{
    LOG_FN(Log::DefaultLogger);
    if (phase != Phase::Asking || !fromDialog())
        return;
    documentFolder = refundFolder();
    QDir folder(documentFolder);
    // Sorted by name whatever the case, so "refundrequest.html" goes out before "rko.html". A
    // folder that does not exist gives an empty list, and the run finishes with nothing printed.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        documentName = entry.fileName();
        const QString text = loadReceiptTempate();
        if (!text.isEmpty())
            emitDocument(text);
    }
    phase = Phase::Finishing;
    if (dialog)
        dialog->setWaitState(true, 0);
    delayedFinish(1000);
}
