// One row of the payment row select (its 21 columns, in their order) read into a FindedPayment,
// from a Qt query or, for long reads, straight from the SQLite statement behind one. Both column
// sources give a column's value as the Qt driver's QVariant would convert it.
#pragma once

#include "paymentfieldconvertor.h"
#include "paymenttools.h"

#include "findedpayment.h"

#include <QSqlQuery>
#include <QString>

#include <sqlite3.h>

namespace PaymentRow {

// Columns through the query's own values.
class QueryColumns
{
public:
    explicit QueryColumns(const QSqlQuery &query) : m_query(query) {}
    QString text(int column) const { return m_query.value(column).toString(); }
    qint64 number(int column) const { return m_query.value(column).toLongLong(); }
    double real(int column) const { return m_query.value(column).toDouble(); }
    bool isNull(int column) const { return m_query.value(column).isNull(); }

private:
    const QSqlQuery &m_query;
};

// Columns of the statement's current row: texts come as UTF-8, without the driver's copy of every
// column into UTF-16 and a QVariant.
class StatementColumns
{
public:
    explicit StatementColumns(sqlite3_stmt *statement) : m_statement(statement) {}

    QString text(int column) const
    {
        if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
            return QString();
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column)) : QString();
    }

    qint64 number(int column) const
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(m_statement, column);
        case SQLITE_FLOAT:
            return qRound64(sqlite3_column_double(m_statement, column));
        case SQLITE_NULL:
            return 0;
        default:
            return text(column).toLongLong();
        }
    }

    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

    double real(int column) const
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_NULL:
            return 0;
        default:
            return text(column).toDouble();
        }
    }

private:
    sqlite3_stmt *m_statement;
};

template <typename Columns>
FindedPayment read(const Columns &row)
{
    using namespace PaymentTools;
    FindedPayment payment;
    payment.ptId = row.number(0);
    payment.providerId = row.text(1).trimmed();
    const QString data = row.text(2);
    if (!data.isEmpty())
        PaymentFieldConvertor::getPaymentFieldsFromXML(data, payment.fields, payment.serviceFields);
    for (int i = 0; i < payment.serviceFields.size(); ++i) {
        if (payment.serviceFields.at(i).name == QLatin1String("providerTitle")) {
            payment.providerTitle = payment.serviceFields.takeAt(i).value;
            break;
        }
    }
    const QString attributes = row.text(3);
    if (!attributes.isEmpty())
        payment.attributes = PaymentFieldConvertor::getPaymentAttributesFromXML(attributes);
    payment.toPay = row.real(4);
    payment.commission = row.real(5);
    payment.postDate = parseDate(row.text(6));
    payment.stateUpdate = parseDate(row.text(7));
    payment.onlyCheck = int(row.number(8)) != 0;
    payment.fatalError = int(row.number(9)) != 0;
    payment.state = storedState(row.text(10));
    payment.errorMsg = row.text(11).trimmed();
    payment.userId = int(row.number(12));
    payment.serverPtId = row.number(13);
    payment.result = storedResult(row.text(14));
    // A row written without the operator's amounts (by an earlier client) took its cash at the
    // stored ones.
    payment.dealerToPay = row.isNull(15) ? payment.toPay : row.real(15);
    payment.dealerCommission = row.isNull(16) ? payment.commission : row.real(16);
    payment.hash = row.text(17).trimmed();
    payment.comment = row.text(18).trimmed();
    payment.parentPtId = row.number(19);
    payment.parentUserId = int(row.number(20));
    return payment;
}

} // namespace PaymentRow
