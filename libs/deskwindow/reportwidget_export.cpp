// The payments report written to a file: XML, a text listing or a semicolon-separated table of
// every payment that passes the filter and the search, in the order shown.
#include "reportwidget.h"

#include "abstractdb.h"
#include "datecombobox.h"
#include "instanceholder.h"
#include "log.h"
#include "savefilequestion.h"
#include "tableprovideritem.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamWriter>

namespace {

// Twenty-four-hour clock, as no AM/PM mark is in the pattern: five past two in the afternoon comes
// out as 14:05:00. An invalid date gives an empty string, so its column or attribute stays but
// holds nothing.
const QString dateFormat = QStringLiteral("yyyy.MM.dd hh:mm:ss");
const QString periodFormat = QStringLiteral("yyyy.MM.dd");

// Two decimals and a point whatever the system's locale, without grouping: 1234.5 becomes 1234.50.
// The CSV relies on this only for looks, as its separator is a semicolon.
QString amount(double value)
{
    return QString::number(value, 'f', 2);
}

// A value that holds the separator, a quote or a line break is quoted with its quotes doubled,
// so that it stays in its column; every other value is written as it is.
QString csvValue(const QString &value)
{
    // The plain case leaves early. Otherwise the inner quotes are doubled first and the outer pair
    // is added after, so that the outer pair is not doubled too: A;"B" becomes "A;""B""".
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The currency belongs to the active user, not to a payment, so each export writes one id for the
// whole report; -1 stands in when the holder has no database to give.
int activeCurrency()
{
    const auto db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    return db ? db->getActiveUserCurrencyId() : -1;
}

// Provider names and state names of one export, each looked up once.
class ExportNames
{
public:
    // A title carried by the payment itself wins and is not cached. Otherwise the first payment of
    // a provider decides the name for its later untitled ones, as the cache is keyed by the
    // provider id alone.
    QString provider(const FindedPayment &payment)
    {
        if (!payment.providerTitle.isEmpty())
            return payment.providerTitle;
        auto it = providers.constFind(payment.providerId);
        if (it == providers.constEnd())
            it = providers.insert(payment.providerId, TableProviderItem::providerName(payment));
        return it.value();
    }
    // Returned by value, so a caller's name does not depend on the hash, which may rehash on the
    // next insert. A state outside the four groups has an empty name, and that is cached like the
    // others.
    QString state(PaymentStateCode::CodeId code)
    {
        auto it = states.constFind(code);
        if (it == states.constEnd())
            it = states.insert(code, ReportWidget::getStateName(code));
        return it.value();
    }

private:
    QHash<QString, QString> providers;
    QHash<int, QString> states;
};

} // namespace

// Checks the period, asks for a path, writes the file and tells the operator how it ended. A
// cancelled question ends silently; the other outcomes each give a message.
void ReportWidget::onExportClick()
{
    LOG_FN(Log::DefaultLogger);
    // Both the remembered result and the pickers as they stand now must pass, because the exports
    // write the pickers' dates into the file as the period of the payments.
    if (!periodValid || !periodIsValid()) {
        tellOperator(tr("Nothing was exported. %1").arg(invalidPeriodText()));
        return;
    }
    const QString path = SaveFileQuestion::ask(this, tr("Export to"),
                                               tr("XML file (*.xml);; Text file (*.txt);; Table file (*.csv)"));
    if (path.isEmpty())
        return; // cancelled
    QString reason;
    if (!writeExport(path, reason)) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Can`t create file for export: ") + path);
        tellOperator(tr("The report could not be written to %1: %2").arg(path, reason));
        return;
    }
    tellOperator(tr("The report was written to %1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
                 false);
}

// Picks the format from the path's suffix and lets one of the export methods fill a temporary
// file. On false the reason is set and an existing target is left as it was.
bool ReportWidget::writeExport(const QString &path, QString &reason)
{
    // Written beside the target and put in its place only when complete, so that a failed
    // export never leaves half a file where an earlier one was.
    const QFileInfo target(path);
    // A path that does not exist yet passes this test; only something already there that is not a
    // file is turned away.
    if (target.exists() && !target.isFile()) {
        // A device, a pipe or a folder would be replaced by the finished file, not written to.
        reason = tr("%1 is not a regular file").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    QTextStream stream(&file);
    // The typed name decides, not the type chosen in the dialog: Report.XML is written as XML,
    // while a name with another suffix or none gets the text listing.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xml"))
        exportXML(stream);
    else if (suffix == QLatin1String("csv"))
        exportCSV(stream);
    else
        exportTXT(stream);
    // The stream holds text back in its own buffer. Without this flush the last part would reach
    // the file only when the stream is destroyed, after the checks below and after the commit.
    stream.flush();
    if (stream.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        // Drops the temporary file's contents, so the target is not replaced.
        file.cancelWriting();
        return false;
    }
    // The rename onto the target happens here and can still fail, so success is reported only
    // after it.
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

// The box is shown with open(), which returns at once, so the caller goes on while the message is
// still up. It therefore lives on the heap and deletes itself when closed.
void ReportWidget::tellOperator(const QString &text, bool failure)
{
    auto *box = new QMessageBox(failure ? QMessageBox::Warning : QMessageBox::Information, tr("Export"), text,
                                QMessageBox::Close, this);
    // The two object names let a failure be told from a success without reading the translated
    // text.
    box->setObjectName(failure ? QStringLiteral("exportMessage") : QStringLiteral("exportDoneMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// The writer builds its text in a string that is passed to the stream and emptied after each
// payment, so memory holds the markup of one payment at a time. The report element stays open
// across these rounds, as the writer keeps its own stack of open elements.
void ReportWidget::exportXML(QTextStream &stream)
{
    // The codec must be in place before the first write and must agree with the encoding named in
    // the declaration.
    stream.setCodec("UTF-8");
    stream.setGenerateByteOrderMark(false);
    const QList<FindedPayment> payments = applyFilter();
    const QString currency = QString::number(activeCurrency());
    ExportNames names;

    QString buffer;
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    // The writer starts its first element on a new line, after this declaration.
    stream << "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("start_date"), fromDate->date().toString(periodFormat));
    xml.writeAttribute(QStringLiteral("end_date"), toDate->date().toString(periodFormat));
    for (const FindedPayment &payment : payments) {
        xml.writeStartElement(QStringLiteral("payment"));
        xml.writeAttribute(QStringLiteral("userId"), QString::number(payment.userId));
        xml.writeAttribute(QStringLiteral("pt_id"), QString::number(payment.ptId));
        xml.writeAttribute(QStringLiteral("server_id"), QString::number(payment.serverPtId));
        xml.writeStartElement(QStringLiteral("provider"));
        xml.writeAttribute(QStringLiteral("id"), payment.providerId);
        xml.writeCharacters(names.provider(payment));
        xml.writeEndElement();
        // An empty element takes no writeEndElement; the two attributes that follow still belong
        // to it, because its tag stays open until something else is written.
        xml.writeEmptyElement(QStringLiteral("dates"));
        xml.writeAttribute(QStringLiteral("post"), payment.postDate.toString(dateFormat));
        xml.writeAttribute(QStringLiteral("update"), payment.stateUpdate.toString(dateFormat));
        xml.writeStartElement(QStringLiteral("money"));
        xml.writeAttribute(QStringLiteral("currency_id"), currency);
        // The amount is what is to be paid plus the commission: 97.00 to pay and 3.00 commission
        // give 100.00. The text and CSV exports compute it the same way.
        xml.writeTextElement(QStringLiteral("amount"), amount(payment.dealerToPay + payment.dealerCommission));
        xml.writeTextElement(QStringLiteral("commission"), amount(payment.dealerCommission));
        xml.writeTextElement(QStringLiteral("to_pay"), amount(payment.dealerToPay));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("fields"));
        for (const FieldShortInfo &field : payment.fields) {
            xml.writeStartElement(QStringLiteral("field"));
            xml.writeAttribute(QStringLiteral("key"), field.name);
            xml.writeCharacters(field.value);
            xml.writeEndElement();
        }
        xml.writeEndElement();
        // Left out altogether when there is no message, so a reader of the file must treat the
        // element as optional.
        if (!payment.errorMsg.isEmpty())
            xml.writeTextElement(QStringLiteral("error_message"), payment.errorMsg);
        xml.writeTextElement(QStringLiteral("state"), names.state(payment.state));
        xml.writeEndElement();
        stream << buffer;
        // The writer appends to this string, so without the clear each payment would be written
        // again with every later one.
        buffer.clear();
    }
    // Closes the report element left open since the start; with no payments the file still holds
    // that element with its two dates.
    xml.writeEndElement();
    xml.writeEndDocument();
    stream << buffer;
}

// One label and value per line, with a rule of 50 dashes before each payment. The labels are
// translated, so they follow the program's language.
void ReportWidget::exportTXT(QTextStream &stream)
{
    stream.setCodec("Windows-1251");
    const QList<FindedPayment> payments = applyFilter();
    ExportNames names;
    const QString separator(50, QLatin1Char('-'));
    const auto line = [&stream](const QString &label, const QString &value) {
        stream << label << ": " << value << '\n';
    };
    line(tr("Start date"), fromDate->date().toString(periodFormat));
    line(tr("End date"), toDate->date().toString(periodFormat));
    line(tr("Dealer currency"), QString::number(activeCurrency()));
    for (const FindedPayment &payment : payments) {
        stream << '\n' << separator << '\n';
        line(tr("Number transaction"), QString::number(payment.ptId));
        line(tr("Server transaction"), QString::number(payment.serverPtId));
        line(tr("Provider"), names.provider(payment));
        line(tr("Provider ID"), payment.providerId);
        line(tr("User ID"), QString::number(payment.userId));
        line(tr("Post date"), payment.postDate.toString(dateFormat));
        line(tr("Date update"), payment.stateUpdate.toString(dateFormat));
        line(tr("Dealer amount"), amount(payment.dealerToPay + payment.dealerCommission));
        line(tr("Dealer commission"), amount(payment.dealerCommission));
        line(tr("Dealer to pay"), amount(payment.dealerToPay));
        stream << tr("Fields") << '\n';
        // Field names come from the payment and are written as they are, unlike the translated
        // labels around them.
        for (const FieldShortInfo &field : payment.fields)
            line(field.name, field.value);
        if (!payment.errorMsg.isEmpty())
            line(tr("Error message"), payment.errorMsg);
        line(tr("State"), names.state(payment.state));
    }
}

// The first row gives the period and currency in six cells, the second the 13 column captions, and
// each payment then fills one row of 13.
void ReportWidget::exportCSV(QTextStream &stream)
{
    stream.setCodec("Windows-1251");
    const QList<FindedPayment> payments = applyFilter();
    ExportNames names;
    // Every cell passes through csvValue here, captions included, so callers hand over raw text.
    // The separator goes between cells, not after the last one.
    const auto row = [&stream](const QStringList &values) {
        for (int index = 0; index < values.size(); ++index) {
            if (index > 0)
                stream << ';';
            stream << csvValue(values.at(index));
        }
        stream << '\n';
    };
    row({tr("Start date"), fromDate->date().toString(periodFormat), tr("End date"),
         toDate->date().toString(periodFormat), tr("Dealer currency"), QString::number(activeCurrency())});
    // These captions and the values of the payment rows below are matched by position alone; a
    // column added or moved in one list must be changed in the other.
    row({tr("Number transaction"), tr("Server transaction"), tr("Provider"), tr("Provider ID"), tr("User ID"),
         tr("Post date"), tr("Date update"), tr("Dealer amount"), tr("Dealer commission"), tr("Dealer to pay"),
         tr("State"), tr("Error message"), tr("Fields")});
    for (const FindedPayment &payment : payments) {
        QString fields;
        // However many fields a payment has, they share the last column: account=123 and sum=5
        // become "account=123 sum=5 ", with a space after each pair.
        for (const FieldShortInfo &field : payment.fields)
            fields += field.name + QLatin1Char('=') + field.value + QLatin1Char(' ');
        row({QString::number(payment.ptId), QString::number(payment.serverPtId), names.provider(payment),
             payment.providerId, QString::number(payment.userId), payment.postDate.toString(dateFormat),
             payment.stateUpdate.toString(dateFormat), amount(payment.dealerToPay + payment.dealerCommission),
             amount(payment.dealerCommission), amount(payment.dealerToPay), names.state(payment.state),
             payment.errorMsg, fields});
    }
}
