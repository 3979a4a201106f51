// The receipt of a payment: a text template per provider or a common one, in the interface
// language, with %%name%% placeholders filled from the payment, the provider, the operator's
// record in the store and the dealer data of the settings.
#include "abstractpaymentprocess.h"

#include "abstractdb.h"
#include "abstractsetting.h"
#include "documenttemplate.h"
#include "instanceholder.h"
#include "log.h"
#include "utillity.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QTextCodec>

namespace {

// A relative path, resolved against the working directory of the process and not against the
// folder of the program file.
const QString TemplateFolder = QStringLiteral("../templates/");
// The marker takes the provider's prefix or nothing. With language "en", id "17" gives
// "../templates/en/17_check_payment.tmp" and the common file is
// "../templates/en/check_payment.tmp".
const QString TemplatePattern = QStringLiteral("/%1check_payment.tmp");

// Provider ids come from the gateway: only ids that cannot leave the templates folder name a file.
bool isSafeFileNamePart(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Plain ASCII ranges, since QChar::isLetter would also accept letters of other alphabets.
        // Dots and slashes fail, so "../x" is refused at its first character.
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                             || u == '_' || u == '-';
        if (!allowed)
            return false;
    }
    return true;
}

QString settingValue(const QSharedPointer<AbstractSetting> &settings, SettingKey::Id key)
{
    // Without settings the value is empty, so a receipt can still be made, with blanks in the
    // dealer's lines.
    return settings ? settings->value(key) : QString();
}

} // namespace

// UTF-8: read as Latin-1, one accented letter would break the object.
AttributeList AbstractPaymentProcess::jsonMembers(const QString &text)
{
    AttributeList members;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Text that does not parse gives a null document, which is no object either, so broken JSON
    // and an array both end here.
    if (!document.isObject())
        return members;
    const QJsonObject object = document.object();
    // QJsonObject iterates by ascending key: {"b":"x","a":5} gives a with an empty value, then b
    // with "x".
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        members << Attribute(it.key(), it.value().isString() ? it.value().toString() : QString());
    return members;
}

// The provider's own template wins over the common one. An empty result means neither exists,
// which readTemplate turns into its "not found" error.
QString AbstractPaymentProcess::templatePath() const
{
    const QString language = settingValue(InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings")),
                                          SettingKey::main__language);
    const QString pattern = TemplateFolder + language + TemplatePattern;
    const QString id = m_provider.providerId.trimmed();
    if (isSafeFileNamePart(id)) {
        const QString own = pattern.arg(id + QLatin1Char('_'));
        if (QFile::exists(own))
            return own;
    } else if (!id.isEmpty()) {
        // An empty id goes to the common template without a warning; one with a forbidden
        // character is logged first.
        LOG_WARN(Log::DefaultLogger, QStringLiteral("Provider id '%1' cannot name a check template file: "
                                                    "the common template is used")
                                         .arg(m_provider.providerId));
    }
    const QString common = pattern.arg(QString());
    return QFile::exists(common) ? common : QString();
}

QString AbstractPaymentProcess::loadReceiptTempate()
{
    QString error;
    // An existing but empty file is no error here: it gives an empty text, which getReceiptText
    // reports itself.
    const QString text = readTemplate(templatePath(), error);
    if (!error.isEmpty())
        LOG_ERROR(Log::DefaultLogger, error);
    return text;
}

QString AbstractPaymentProcess::readTemplate(const QString &path, QString &error) const
{
    // Callers judge by this string, so text left from an earlier call must not pass for a new
    // failure.
    error.clear();
    if (path.isEmpty() || !QFile::exists(path)) {
        error = QStringLiteral("Not found check template for provider '%1'").arg(m_provider.providerId);
        return QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Can't open check template file: %1").arg(path);
        return QString();
    }
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, and a broken read would pass for a shorter
    // template. The error is taken before close(), which can reset it.
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed) {
        error = QStringLiteral("Can't read check template file: %1").arg(path);
        return QString();
    }
    // Templates are UTF-8, the locale codec the program sets at start-up.
    return QTextCodec::codecForName("UTF-8")->toUnicode(bytes);
}

QString AbstractPaymentProcess::moneyText(double amount) const
{
    QString currency;
    QString name;
    bool before = false;
    // This only looks up the currency's sign and its side; the amount must already be in the
    // operator's currency. 12.5 becomes "12.50" with the sign before or after it.
    Utillity::currencyInfo(m_userCurrencyId, currency, name, before, true);
    const QString number = QString::number(amount, 'f', 2);
    return before ? currency + QLatin1Char(' ') + number : number + QLatin1Char(' ') + currency;
}

QString AbstractPaymentProcess::fieldListText() const
{
    QString text;
    for (const Field &field : m_provider.fields) {
        if (field.type == QLatin1String("image") || field.value.isEmpty())
            continue;
        // A list field holds the chosen entry's value; the customer is shown that entry's name
        // instead.
        const QString value = field.type == QLatin1String("list") ? field.getCurrentAttributeName() : field.value;
        // Both texts go in with one arg() call, so a "%2" inside a caption is printed as it stands
        // and not replaced by the value.
        text += QStringLiteral("%1: %2\n").arg(field.caption, value);
    }
    return text;
}

QString AbstractPaymentProcess::storedAttributesText(const FindedPayment &stored) const
{
    QString text;
    for (const Attribute &attribute : stored.attributes) {
        if (attribute.needPrint())
            text += QStringLiteral("%1: %2\n").arg(attribute.displayName(), attribute.value);
    }
    return text;
}

QString AbstractPaymentProcess::getReceiptText()
{
    QString text = loadReceiptTempate();
    if (text.isEmpty()) {
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Check template for provider '%1' is empty")
                                          .arg(m_provider.providerId));
        return QString();
    }
    QString fields = fieldListText();

    UserInfo user;
    qlonglong transaction = 1; // no store: the first number
    QDateTime date;
    FindedPayment stored;
    if (const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database"))) {
        db->getUserInfo(payment.userId, user);
        // Without a stored id the record stays empty, and the receipt is built from the payment in
        // memory.
        stored = payment.ptId > 0 ? db->findPaymentById(payment.ptId, payment.userId) : FindedPayment();
        if (stored.ptId > 0) {
            // A stored payment prints its own number and date, so a copy made by copyRecipe later
            // does not carry the time of the reprint.
            transaction = stored.ptId;
            date = stored.postDate;
            fields += storedAttributesText(stored);
        } else {
            // A forecast, not a reservation: with 41 as the highest id it prints 42, but another
            // payment stored first may take that number.
            transaction = db->getMaxId(payment.userId) + 1;
        }
    }
    // Covers a missing store, a payment not stored yet and a stored row without a valid date.
    if (!date.isValid())
        date = QDateTime::currentDateTime();

    qint64 sumCents = 0;
    qint64 commissionCents = 0;
    // The three printed amounts all come from these two numbers, so commission and toPay add up to
    // amount to the cent.
    receiptCents(stored, sumCents, commissionCents);
    const QString amount = moneyText(double(sumCents) / 100);
    // In whole cents: 100.10 - 1.40 must print 98.70 whatever binary floating point makes of it.
    const QString toPay = moneyText(double(sumCents - commissionCents) / 100);
    const QString commission = moneyText(double(commissionCents) / 100);

    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("providerLogo"), Utillity::getProviderIcon(m_provider.providerId)},
        {QStringLiteral("providerName"), m_provider.getCaption()},
        {QStringLiteral("fieldList"), fields},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("commission"), commission},
        {QStringLiteral("toPay"), toPay},
        {QStringLiteral("transactionID"), QString::number(transaction)},
        {QStringLiteral("userID"), QString::number(payment.userId)},
        {QStringLiteral("dateTime"), date.toString(QStringLiteral("dd.MM.yyyy hh:mm"))},
    };
    const QSharedPointer<AbstractSetting> settings =
        InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
    const QList<QPair<QString, QString>> dealer = {
        {QStringLiteral("pointID"), QString::number(user.pointId)},
        {QStringLiteral("pointName"), user.pointName},
        {QStringLiteral("userName"), user.userName},
        {QStringLiteral("dealerName"), settingValue(settings, SettingKey::info__dealerName)},
        {QStringLiteral("INN"), settingValue(settings, SettingKey::info__inn)},
        {QStringLiteral("officeAddress"), settingValue(settings, SettingKey::info__officeAddress)},
        {QStringLiteral("supportEMail"), settingValue(settings, SettingKey::info__supportEMail)},
        {QStringLiteral("supportPhone"), settingValue(settings, SettingKey::info__supportPhone)},
        {QStringLiteral("pointAddress"), settingValue(settings, SettingKey::info__pointAddress)},
    };
    QHash<QString, QString> all;
    // The keys are lowered here because DocumentTemplate::fill gets the same flag below; both must
    // follow placeholdersIgnoreCase. On equal keys the later entry, a dealer value, would replace
    // the earlier one.
    for (const auto &value : values + dealer)
        all.insert(placeholdersIgnoreCase ? value.first.toLower() : value.first, value.second);
    return DocumentTemplate::fill(text, all, false, placeholdersIgnoreCase);
}

void AbstractPaymentProcess::cashCents(const FindedPayment &stored, qint64 &sum, qint64 &commission)
{
    // Each part is rounded before adding: 98.70 to pay and 1.40 commission give 9870 + 140 =
    // 10010, and taking the commission off again yields exactly 9870.
    commission = DocumentTemplate::cents(stored.dealerCommission);
    sum = DocumentTemplate::cents(stored.dealerToPay) + commission;
}

void AbstractPaymentProcess::receiptCents(const FindedPayment &stored, qint64 &sum, qint64 &commission) const
{
    // The row must belong to the payment at hand; an empty record fails the first test and leads
    // to the conversion below.
    if (stored.ptId > 0 && stored.ptId == payment.ptId) {
        cashCents(stored, sum, commission);
        return;
    }
    double converted = 0;
    // With no user currency set, or the same one as the provider's, 50.25 passes unchanged and
    // gives 5025. Sum and commission are converted separately; what is to pay is later their
    // difference, not a third conversion.
    sum = qRound64((userCurrencyAmount(payment.sum, converted) ? converted : payment.sum) * 100);
    commission = qRound64((userCurrencyAmount(payment.commission, converted) ? converted : payment.commission) * 100);
}

void AbstractPaymentProcess::createPaymentReceipt(bool needRegister)
{
    FindedPayment stored;
    if (payment.ptId > 0) {
        if (const QSharedPointer<AbstractDb> db = InstanceHolder::instance()->get<AbstractDb>(QStringLiteral("database")))
            stored = db->findPaymentById(payment.ptId, payment.userId);
    }
    qint64 sum = 0;
    qint64 commission = 0;
    // getReceiptText reads the row again and uses this same method, so the fiscal amount and the
    // amount printed in the text follow one rule.
    receiptCents(stored, sum, commission);
    PrintablePaymentReceipt receipt;
    receipt.providerName = m_provider.getCaption();
    // The price of the fiscal sale: the cash the box took, in the operator's currency.
    receipt.amount = QString::number(double(sum) / 100, 'f', 2);
    // A virtual call: a scheme that overrides getReceiptText supplies its own text, while the
    // amount above is still worked out here.
    receipt.text = getReceiptText();
    receipt.needRegister = needRegister;
    receipt.printOnDevice = true;
    receipt.isHtml = false;
    receipt.isSale = true;
    receipt.paymentId = payment.ptId;
    receipt.userId = payment.userId;
    // Also without a text: the host tells the operator that this receipt could not be made.
    emit printReceipt(receipt);
}
