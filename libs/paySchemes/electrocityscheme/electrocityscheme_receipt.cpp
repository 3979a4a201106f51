// The electricity receipt: the gateway's answers on the stored payment (some of them JSON objects,
// above all the meter token) turned into receipt lines, filled into the "en" template with the
// entered fields, the amounts and the dealer's data. Every value is outside input bound for a
// printer: it is filled in one pass and stripped of control characters.
#include "electrocityscheme.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "documenttemplate.h"
#include "instanceholder.h"
#include "log.h"
#include "utillity.h"

namespace {

const QString TemplatePath = QStringLiteral("../templates/en/electrocity_check_payment.tmp");

// Grouping of a token: a blank, a blank, a line break and a blank at these places of the growing text.
const QList<QPair<int, QChar>> TokenBreaks = {
    {4, QLatin1Char(' ')}, {9, QLatin1Char(' ')}, {14, QLatin1Char('\n')}, {19, QLatin1Char(' ')}};

// Takes the value of the member whose name sorts first, since parseJSON returns members in
// ascending name order: {"b":"2","a":"1"} gives "1". Text that is no JSON object, or an empty
// object, gives an empty string, so the caller adds nothing to the receipt.
QString firstValue(const QString &json)
{
    const QList<Attribute> members = ElectrocityScheme::parseJSON(json);
    return members.isEmpty() ? QString() : members.first().value;
}

// A missing settings service yields an empty text, so the receipt is still built with that place
// left blank.
QString settingValue(SettingKey::Id key)
{
    const QSharedPointer<AbstractSetting> settings =
        InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    return settings ? settings->value(key) : QString();
}

} // namespace

QList<Attribute> ElectrocityScheme::parseJSON(QString text)
{
    LOG_FN(Log::DefaultLogger);
    return jsonMembers(text);
}

// Member names are matched without regard to case. If several match "token", the last one wins;
// the other members are gathered apart and follow the token. Without such a member the "Token: "
// line stays, with nothing after the label.
QString ElectrocityScheme::parseToken(QString text)
{
    LOG_FN(Log::DefaultLogger);
    QString token;
    QString other;
    for (const Attribute &member : parseJSON(text)) {
        if (member.name.toLower() != QLatin1String("token")) {
            other += member.name + QStringLiteral(": ") + member.value + QLatin1Char('\n');
            continue;
        }
        token = member.value;
        // The places count the separators already inserted, so the marks must be applied in
        // ascending order. The 20 digits 12345678901234567890 become "1234 5678 9012", a line
        // break, then "3456 7890".
        for (const auto &mark : TokenBreaks) {
            // A token shorter than the next place is filled up with blanks first: "123" grows to
            // four characters before the first separator goes in.
            if (token.size() < mark.first)
                token = token.leftJustified(mark.first, QLatin1Char(' '));
            token.insert(mark.first, mark.second);
        }
    }
    return QStringLiteral("Token: ") + token + QLatin1Char('\n') + other + QLatin1Char('\n');
}

// Most lines keep the order of the attributes. Debts, meter members and the customer message are
// gathered apart, so that they land at a fixed place whatever order the gateway sent them in.
QPair<QString, QString> ElectrocityScheme::receiptLines(const QList<Attribute> &attributes)
{
    QString lines;
    QString debts;
    QString meters;
    QString message;
    for (const Attribute &attribute : attributes) {
        const QString name = attribute.name.toLower();
        const QString &value = attribute.value;
        if (name == QLatin1String("error_paid") || name == QLatin1String("error_paid_msg")) {
            lines += firstValue(value);
        } else if (name == QLatin1String("token")) {
            lines += parseToken(value);
        } else if (name == QLatin1String("debt")) {
            // Several debts add up to several lines, unlike "custmsg" below, where a later message
            // replaces an earlier one.
            debts += value + QLatin1Char('\n');
        } else if (name == QLatin1String("customeraddress")) {
            QString address = value;
            // Both separators become line breaks: "12 Main St||Block 4;Town" prints as three
            // lines.
            address.replace(QStringLiteral("||"), QStringLiteral("\n"));
            address.replace(QLatin1Char(';'), QLatin1Char('\n'));
            lines += QStringLiteral("Address: ") + address + QLatin1Char('\n');
        } else if (name == QLatin1String("customername")) {
            lines += QStringLiteral("Customer Name: ") + value + QLatin1Char('\n');
        } else if (name == QLatin1String("meter")) {
            // A value that is no JSON object has no members and so adds no line.
            for (const Attribute &member : parseJSON(value))
                meters += member.name + QStringLiteral(": ") + member.value + QLatin1Char('\n');
        } else if (name == QLatin1String("fixed")) {
            lines += QStringLiteral("Service charge: ") + value + QLatin1Char('\n');
        } else if (name == QLatin1String("custmsg")) {
            message = value + QLatin1Char('\n');
        } else if (name == QLatin1String("vatno")) {
            lines += QStringLiteral("Tax No: ") + value + QLatin1Char('\n');
        } else if (name == QLatin1String("utility")) {
            lines += QStringLiteral("Utility: ") + value + QLatin1Char('\n');
        } else if (name.contains(QLatin1String("tokensms"))) {
            // The token as the customer's text message: not for the receipt.
        } else {
            // An attribute no branch above knows is printed too, under its lower-cased name, so a
            // new answer field reaches the receipt unless it gets a branch of its own.
            lines += name + QStringLiteral(": ") + value + QLatin1Char('\n');
        }
    }
    // Debts close the first block and the customer message closes the second.
    return {lines + debts, meters + message};
}

// A read failure is only logged here; getReceiptText is the one that stops when the text comes
// back empty.
QString ElectrocityScheme::loadReceiptTempate()
{
    LOG_FN(Log::DefaultLogger);
    QString error;
    const QString text = readTemplate(TemplatePath, error);
    if (!error.isEmpty())
        LOG_ERROR(Log::DefaultLogger, error);
    return text;
}

// The amounts come from the payment in memory, the gateway's attributes and the posting date from
// the stored record. An empty result means that there was no template to fill.
QString ElectrocityScheme::getReceiptText()
{
    LOG_FN(Log::DefaultLogger);
    const QString text = loadReceiptTempate();
    if (text.isEmpty()) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Check template for provider '%1' is empty")
                                          .arg(m_provider.providerId));
        return QString();
    }
    const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"));
    // Without a database a default record stands in, so the receipt is still made, without
    // attribute lines.
    const FindedPayment stored = db ? db->findPaymentById(payment.ptId, payment.userId) : FindedPayment();
    const QPair<QString, QString> lines = receiptLines(stored.attributes);

    QString currency;
    QString currencyName;
    bool before = false;
    Utillity::currencyInfo(userCurrencyId(), currency, currencyName, before, true);
    // The currency text goes before or after the figure: 12.5 becomes "X 12.50" or "12.50 X".
    const QString pattern = before ? currency + QStringLiteral(" %1") : QStringLiteral("%1 ") + currency;
    const auto money = [&](double value) { return pattern.arg(QString::number(value, 'f', 2)); };

    UserInfo user;
    if (db)
        db->getUserInfo(payment.userId, user);

    // The keys are the placeholder names without their percent signs. The sum includes the
    // commission, so "toPay" takes it off: 105.00 with a commission of 5.00 gives 100.00, rounded
    // to drop what the double subtraction leaves behind.
    const QHash<QString, QString> values = {
        {QStringLiteral("providerName"), m_provider.name},
        {QStringLiteral("dealerName"), settingValue(SettingKey::info__dealerName)},
        {QStringLiteral("fieldList"), fieldListText()},
        {QStringLiteral("attrList"), lines.first},
        {QStringLiteral("amount"), money(payment.sum)},
        {QStringLiteral("commission"), money(payment.commission)},
        {QStringLiteral("toPay"), money(Utillity::roundOur(payment.sum - payment.commission, 2))},
        {QStringLiteral("pointID"), QString::number(user.pointId)},
        {QStringLiteral("userID"), QString::number(user.userId)},
        {QStringLiteral("transactionID"), QString::number(payment.ptId)},
        {QStringLiteral("dateTime"), stored.postDate.toString(QStringLiteral("dd.MM.yyyy hh:mm"))},
        {QStringLiteral("sgc"), lines.second},
        {QStringLiteral("INN"), settingValue(SettingKey::info__inn)},
        {QStringLiteral("officeAddress"), settingValue(SettingKey::info__officeAddress)},
        {QStringLiteral("address"), settingValue(SettingKey::info__pointAddress)},
        {QStringLiteral("supportPhone"), settingValue(SettingKey::info__supportPhone)},
    };
    return DocumentTemplate::fill(text, values, false, false);
}
