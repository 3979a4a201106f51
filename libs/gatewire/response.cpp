/*
 * Parses a reply and spreads its root's children over the members: signature text, overall result,
 * and operation data. For any other child, readOperation creates the result class of the command
 * type and lets it read the element. Such a reader may run the event loop, and this object may be
 * deleted meanwhile, so both init and readOperation check a guarded pointer before they touch a
 * member again.
 */
#include "response.h"

#include "balanceresult.h"
#include "batchresult.h"
#include "commissionsresult.h"
#include "disposablecoderesult.h"
#include "findmoneytransferresult.h"
#include "findpersonresult.h"
#include "getvouchersresult.h"
#include "identificationresult.h"
#include "initresult.h"
#include "maxidresult.h"
#include "moneytransfercoderemindresult.h"
#include "paymentstatus.h"
#include "providerlistresult.h"
#include "ratesresult.h"
#include "safexml.h"
#include "xmlreading.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPointer>

#include <memory>

Response::Response()
    : CommandResult(nullptr)
{
}

Response::~Response()
{
    delete CommandResult;
}

AbstractResponseResult *Response::createResult(CommandType::TypeId type)
{
    switch (type) {
    case CommandType::ProviderList: return new ProviderListResult;
    case CommandType::Commissions: return new CommissionsResult;
    case CommandType::MaxId: return new MaxIdResult;
    case CommandType::Balance: return new BalanceResult;
    // These four command types are all answered by a payment's status.
    case CommandType::Cashin:
    case CommandType::Pay:
    case CommandType::Status:
    case CommandType::Check: return new PaymentStatus;
    case CommandType::Batch: return new BatchResult;
    case CommandType::Init: return new InitResult;
    case CommandType::Rates: return new RatesResult;
    case CommandType::DisposableCode: return new DisposableCodeResult;
    case CommandType::FindMoneyTransfer: return new FindMoneyTransferResult;
    case CommandType::MoneyTransferCodeRemind: return new MoneyTransferCodeRemindResult;
    case CommandType::Identification: return new IdentificationResult;
    case CommandType::FindPerson: return new FindPersonResult;
    case CommandType::GetVouchers: return new GetVouchersResult;
    default: return nullptr;
    }
}

bool Response::init(CommandType::TypeId type, QString xml)
{
    // Cleared first, so that a failed parse does not show the texts of an earlier reply.
    Guid.clear();
    Signature.clear();
    error.clear();
    QDomDocument doc;
    if (!SafeXml::parse(xml, doc, &error))
        return false;
    const QDomElement root = doc.documentElement();
    if (root.isNull()) {
        error = QStringLiteral("the reply has no root element");
        return false;
    }
    if (root.nodeName().toLower() != QLatin1String("response")) {
        error = QStringLiteral("the reply's root element is <%1>, not <response>").arg(root.nodeName());
        return false;
    }
    if (root.hasAttribute(QStringLiteral("guid")))
        Guid = root.attribute(QStringLiteral("guid"));

    // One unreadable element makes the return value false, but the remaining children are still
    // read, so as much as possible is available afterwards.
    bool ok = true;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.nodeName().toLower();
        if (name == QLatin1String("signature")) {
            Signature = child.text();
        } else if (name == QLatin1String("result")) {
            if (!Result.initFromNode(child)) {
                ok = false;
                // A later failure overwrites this text, so the last one is reported.
                error = QStringLiteral("the <%1> element lacks its code or fatal attribute").arg(child.nodeName());
            }
        } else {
            bool stop = false;
            QPointer<Response> self(this);
            const bool read = readOperation(type, child, stop);
            // This test must come before the others: once the object is gone, even writing the
            // error text would touch freed memory.
            if (self.isNull())
                return false;
            // Set when the command type has no result class; further elements could not be read
            // either, so parsing ends here.
            if (stop)
                return false;
            // The new value is combined with the old one, so a good element cannot hide an earlier
            // failure.
            ok = read && ok;
        }
    }
    return ok;
}

// Some readers let the event loop run: the object under construction stays local until its
// reader returns, so that deleting this reply meanwhile never frees it under the reader.
bool Response::readOperation(CommandType::TypeId type, const QDomElement &element, bool &stop)
{
    // For a type without a class the pointer is null, and the error below names the element and
    // the type's number.
    std::unique_ptr<AbstractResponseResult> result(createResult(type));
    if (!result) {
        stop = true;
        error = QStringLiteral("an operation element <%1> arrived for command type %2, which has none")
                .arg(element.nodeName()).arg(int(type));
        return false;
    }
    QPointer<Response> self(this);
    const bool read = result->init(element);
    // The local pointer still owns the result here and frees it on return.
    if (self.isNull())
        return false;
    // The former result is freed only now, after the new one was read. With several operation
    // elements in one reply, the last one stays.
    delete CommandResult;
    CommandResult = result.release();
    // A result that was not fully understood is kept all the same, so print() can show what was
    // read.
    if (!read)
        error = QStringLiteral("the <%1> element was not understood").arg(element.nodeName());
    return read;
}

QString Response::print(QString prefix)
{
    QString text = prefix + QStringLiteral("<* Response *>\n");
    text += prefix + QStringLiteral("\tguid='%1'  signature='%2'\n").arg(Guid, Signature);
    text += Result.print(prefix + QLatin1Char('\t'));
    if (CommandResult)
        text += CommandResult->print(prefix + QLatin1Char('\t'));
    return text;
}

QString Response::errorString() const
{
    return error;
}
