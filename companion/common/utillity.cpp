/*
 * Collects the helpers the client shares: machine and folder data, file work, money rounding and
 * conversion, Russian number words, payment hashes and gateway commands. The amount texts and
 * toUserCurrency round through roundOur, so equal sums look and compare alike. The payment hash is
 * built in steps, from hashText through paymentHash to getPaymentHash, and paymentHashIsTrue
 * repeats the same steps to compare with the stored value. The command builders all end in
 * makeCommand and differ in type, parameters and attached data. Apart from its constant tables the
 * code keeps no state of its own.
 */
#include "utillity.h"

#include "log.h"
#include "paymenthashkey.h"
#include "paymentmac.h"
#include "privatefiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUuid>

#include <cmath>
#include <cstdio>

const QString Utillity::HandlerName = QStringLiteral("vevuvoridi");
// comUpdLogos addresses its command to this name.
const QString Utillity::HttpManagerName = QStringLiteral("httpmanager");

namespace {

struct Currency
{
    int id;
    const char *sign; // never ends with a full stop, so that a sentence can end after it
    const char *name;
    // True when the sign is written in front of the amount.
    bool before;
};

// Searched from the top, so an id should occur once. Several ids may share a sign and name, as 643
// and 810 do.
const Currency currencies[] = {
    {643, "₽", "Российский рубль", false},    {810, "₽", "Российский рубль", false},
    {840, "$", "Доллар США", true},           {978, "€", "Евро", true},
    {398, "₸", "Казахстанский тенге", false}, {980, "₴", "Украинская гривна", false},
    {933, "Br", "Белорусский рубль", false},  {974, "Br", "Белорусский рубль", false},
    {417, "сом", "Киргизский сом", false},    {860, "сум", "Узбекский сум", false},
    {972, "смн", "Таджикский сомони", false}, {944, "₼", "Азербайджанский манат", false},
    {51, "֏", "Армянский драм", false},       {981, "₾", "Грузинский лари", false},
    {498, "L", "Молдавский лей", false},
};

// The pointer leads into the constant table and stays valid for the whole run; an unknown id gives
// null.
const Currency *findCurrency(int id)
{
    for (const Currency &currency : currencies) {
        if (currency.id == id)
            return &currency;
    }
    return nullptr;
}

// The digit is the index in these tables, so the empty entries keep the others in place. In tens,
// entry 1 is empty too, because 10 to 19 come from teens.
const char *const units[] = {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"};
// Only one and two have a feminine form; from three on, units is used.
const char *const unitsFeminine[] = {"", "одна", "две"};
const char *const teens[] = {"десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать",
                             "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
const char *const tens[] = {"", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят",
                            "восемьдесят", "девяносто"};
const char *const hundreds[] = {"", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот",
                                "восемьсот", "девятьсот"};

// Forms for 1, 2-4 and 5-20 of each power of a thousand.
struct Scale
{
    const char *one;
    const char *few;
    const char *many;
    // Set for the thousands, which take "одна" and "две" instead of "один" and "два".
    bool feminine;
};

// The index is the power of a thousand. The largest 64-bit magnitude has seven groups of three
// digits, which these seven rows just cover. The first row is empty because the last group has no
// scale word.
const Scale scales[] = {
    {"", "", "", false},
    {"тысяча", "тысячи", "тысяч", true},
    {"миллион", "миллиона", "миллионов", false},
    {"миллиард", "миллиарда", "миллиардов", false},
    {"триллион", "триллиона", "триллионов", false},
    {"квадриллион", "квадриллиона", "квадриллионов", false},
    {"квинтиллион", "квинтиллиона", "квинтиллионов", false},
};

// Expects 0 to 999; 0 gives an empty list.
QStringList tripleToWords(int triple, bool feminine)
{
    QStringList words;
    if (triple / 100)
        words << QString::fromUtf8(hundreds[triple / 100]);
    const int rest = triple % 100;
    // 10 to 19 are single words, so no unit may follow: 215 gives "двести пятнадцать".
    if (rest >= 10 && rest < 20) {
        words << QString::fromUtf8(teens[rest - 10]);
        return words;
    }
    if (rest / 10)
        words << QString::fromUtf8(tens[rest / 10]);
    const int unit = rest % 10;
    // The check for a unit below 3 also keeps the index inside the three entries of unitsFeminine.
    if (unit)
        words << QString::fromUtf8(feminine && unit < 3 ? unitsFeminine[unit] : units[unit]);
    return words;
}

const char *scaleForm(const Scale &scale, int triple)
{
    // The last two digits decide before the last one does: 111 takes the form for many, 121 the
    // form for one.
    const int rest = triple % 100;
    if (rest >= 11 && rest <= 19)
        return scale.many;
    switch (rest % 10) {
    case 1:
        return scale.one;
    case 2:
    case 3:
    case 4:
        return scale.few;
    default:
        return scale.many;
    }
}

} // namespace

QString Utillity::getMachineKey()
{
    // The id can be empty where the system offers none; the host name then stands in, and the key
    // changes when the host is renamed.
    QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty())
        id = QSysInfo::machineHostName().toUtf8();
    // Hashing gives 32 upper-case hex digits whatever the length or content of the id.
    return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Md5).toHex().toUpper());
}

QString Utillity::getTimeZone()
{
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    // The sign is taken from the offset itself and the digits from its magnitude: -12600 seconds
    // become 210 minutes and "-03:30".
    const int minutes = std::abs(offset) / 60;
    return QString("%1%2:%3")
        .arg(offset < 0 ? '-' : '+')
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString Utillity::getWritablePath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/.velto");
    // A failure is logged by createDir but not reported here; the path is returned in either case.
    createDir(path);
    // cleanPath drops a trailing slash, so exactly one ends the result and callers can append a
    // name directly.
    return QDir::cleanPath(path) + QLatin1Char('/');
}

bool Utillity::createDir(const QString &path)
{
    if (PrivateFiles::makeFolder(path))
        return true;
    // An empty path fails without a log entry, unlike a folder that could not be made.
    if (path.isEmpty())
        return false;
    LOG_ERROR(Log::DefaultLogger, QString("Cannot create folder '%1'").arg(path));
    return false;
}

bool Utillity::removeDirRecursively(const QString &path)
{
    QDir dir(path);
    // A folder that does not exist counts as removed. The test for an empty path matters because
    // QDir takes an empty path as the current folder, which would then be deleted.
    if (path.isEmpty() || !dir.exists())
        return true;
    // Qt goes on after an entry it cannot delete, so a failure may leave the folder partly
    // emptied.
    if (dir.removeRecursively())
        return true;
    LOG_ERROR(Log::DefaultLogger, QString("Cannot remove folder '%1'").arg(path));
    return false;
}

bool Utillity::shareFile(const QString &path)
{
    // Replaces the whole mode, so write access for others is taken away as well as read access
    // granted.
    if (QFile::setPermissions(path, PrivateFiles::SharedFileMode))
        return true;
    LOG_WARN(Log::DefaultLogger, QString("Cannot share file '%1'").arg(path));
    return false;
}

QByteArray Utillity::getBase64FromFile(const QString &path)
{
    QFile file(path);
    // An empty file also yields an empty result; only the log tells the two cases apart.
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR(Log::DefaultLogger, QString("Cannot read file '%1': %2").arg(path, file.errorString()));
        return QByteArray();
    }
    return file.readAll().toBase64();
}

QString Utillity::getProviderIcon(const QString &providerId)
{
    // Only builds the path: the picture may be missing, and the logos folder is not created here.
    return getWritablePath() + QStringLiteral("logos/") + providerId + QStringLiteral(".png");
}

QString Utillity::getGroupIcon(int groupId)
{
    return getWritablePath() + QStringLiteral("logos/") + QString::number(groupId) + QStringLiteral(".png");
}

bool Utillity::convertImagesToPDF(const QStringList &images, const QString &pdfPath)
{
    if (images.isEmpty()) {
        LOG_ERROR(Log::DefaultLogger, QString("No images for '%1'").arg(pdfPath));
        return false;
    }
    // All images are loaded before the writer is set up, so one unreadable image ends the call
    // before any page is drawn. The price is that all pages are in memory at once.
    QList<QImage> pages;
    for (const QString &path : images) {
        const QImage image(path);
        if (image.isNull()) {
            LOG_ERROR(Log::DefaultLogger, QString("Cannot read image '%1'").arg(path));
            return false;
        }
        pages << image;
    }
    QPdfWriter writer(pdfPath);
    // The layout and resolution are set before painting begins, because the first page starts with
    // begin().
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    writer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&writer)) {
        LOG_ERROR(Log::DefaultLogger, QString("Cannot write PDF file '%1'").arg(pdfPath));
        return false;
    }
    for (int i = 0; i < pages.size(); ++i) {
        // begin() has already opened the first page; a call for index 0 would leave a blank one in
        // front.
        if (i > 0)
            writer.newPage();
        const QRect area = painter.viewport();
        // Fits the image into the page in both directions, so small images are enlarged, and keeps
        // its proportions. It is drawn from the top left corner.
        const QSize size = pages.at(i).size().scaled(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(area.topLeft(), size), pages.at(i));
    }
    // end() finishes the document, so success can be judged only after it.
    if (!painter.end() || !QFileInfo(pdfPath).isFile()) {
        LOG_ERROR(Log::DefaultLogger, QString("Cannot write PDF file '%1'").arg(pdfPath));
        return false;
    }
    return true;
}

double Utillity::roundOur(double value, int precision)
{
    // Precision is held to 0 to 15 decimals; a negative one rounds to whole numbers.
    const double factor = std::pow(10.0, qBound(0, precision, 15));
    // The nudge keeps decimal halves such as 2.675 (stored just below) rounding up.
    const double scaled = value * factor;
    // Halves go away from zero: 1.005 scales to just under 100.5, the nudge lifts it over, and the
    // result is 1.01; -1.005 gives -1.01. Infinity and NaN pass through, which toUserCurrency
    // relies on for its final check.
    return std::round(scaled + (scaled >= 0 ? 1e-7 : -1e-7)) / factor;
}

double Utillity::convertValue(double amount, int providerCurrencyId, int userCurrencyId, const Rate &rate)
{
    // Equal currencies skip the rates altogether, so an unset rate does no harm there.
    if (providerCurrencyId == userCurrencyId)
        return amount;
    if (rate.dealerRate == 0.0) {
        LOG_WARN(Log::DefaultLogger, QString("Zero dealer rate of provider '%1'; amount left unconverted")
                                         .arg(rate.providerId));
        return amount;
    }
    // An amount of 100 with a provider rate of 3 and a dealer rate of 1.5 gives 200.
    return amount * rate.provRate / rate.dealerRate;
}

bool Utillity::toUserCurrency(double amount, int providerCurrencyId, int userCurrencyId, const Rate &rate,
                              double &converted)
{
    // Set first, so that a refusal over the rates leaves 0 and not the caller's old value.
    converted = 0;
    // Stricter than convertValue, which returns the amount unconverted for a zero dealer rate.
    // Written as a negated "greater than" so that NaN, for which every such comparison is false,
    // is refused as well.
    if (providerCurrencyId != userCurrencyId
        && !(rate.provRate > 0 && rate.dealerRate > 0 && qIsFinite(rate.provRate) && qIsFinite(rate.dealerRate)))
        return false;
    converted = roundOur(convertValue(amount, providerCurrencyId, userCurrencyId, rate), 2);
    // Also fails when a positive amount shrinks to nothing: 0.01 at rates 1 and 100 is 0.0001,
    // which rounds to 0.00.
    return qIsFinite(converted) && !(roundOur(amount, 2) > 0 && !(converted > 0));
}

bool Utillity::currencyInfo(int currencyId, QString &text, QString &name, bool &before, bool)
{
    const Currency *currency = findCurrency(currencyId);
    if (!currency) {
        // The outputs are filled for an unknown currency too, with the id as its sign, so callers
        // may ignore the result and still show something.
        text = QString::number(currencyId);
        name = text;
        before = false;
        return false;
    }
    text = QString::fromUtf8(currency->sign);
    name = QString::fromUtf8(currency->name);
    before = currency->before;
    return true;
}

QString Utillity::currencyToString(int currencyId, double amount, bool)
{
    QString sign;
    QString name;
    bool before = false;
    currencyInfo(currencyId, sign, name, before, true);
    // A no-break space keeps the amount and its sign on one line in labels and table cells.
    const QChar space(0x00A0);
    // The number has two decimals and a full stop whatever the system locale: 12.5 gives "12.50 ₽"
    // for 643 and "$ 12.50" for 840.
    const QString number = QString::number(roundOur(amount, 2), 'f', 2);
    return before ? sign + space + number : number + space + sign;
}

QString Utillity::dateToString(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString Utillity::dateTimeToString(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("dd.MM.yyyy, hh:mm"));
}

QString Utillity::intToWords(qlonglong number)
{
    if (number == 0)
        return QStringLiteral("ноль");
    // Work on the magnitude unsigned, so that the smallest value has one too.
    unsigned long long rest = number < 0 ? 0ULL - static_cast<unsigned long long>(number)
                                         : static_cast<unsigned long long>(number);
    // Groups of three digits, most significant first: 1002000 becomes 1, 2, 0.
    QList<int> triples;
    while (rest > 0) {
        triples.prepend(static_cast<int>(rest % 1000));
        rest /= 1000;
    }
    QStringList words;
    if (number < 0)
        words << QStringLiteral("минус");
    for (int i = 0; i < triples.size(); ++i) {
        const int triple = triples.at(i);
        // Counts the power from the right: the first of three groups takes row 2, the millions.
        const Scale &scale = scales[triples.size() - 1 - i];
        // An empty group gets no scale word either, so 1002000 reads "один миллион две тысячи" and
        // 1000000 names no thousands.
        if (triple == 0)
            continue;
        words << tripleToWords(triple, scale.feminine);
        if (*scale.one)
            words << QString::fromUtf8(scaleForm(scale, triple));
    }
    return words.join(QLatin1Char(' '));
}

QString Utillity::monthToWords(int month)
{
    // The names are in the genitive, as they stand after a day number in a date.
    static const char *const months[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                         "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf8(months[month - 1]);
}

QString Utillity::getPhoneDescription()
{
    return QCoreApplication::translate("Utillity", "Phone number");
}

QString Utillity::getPhoneTooltip()
{
    return QCoreApplication::translate("Utillity", "Ten digits of the number without the country code, "
                                                   "for example 9161234567");
}

QString Utillity::hashText(qlonglong ptId, int userId, const QString &providerId, const QDateTime &postDate)
{
    // Whole seconds, in the date's own Qt::TimeSpec: the text the store writes for it. Written
    // digit by digit for the years the format writes as four digits: the selection checks every
    // due payment on every main tick, and the general formatter costs more than the hash.
    QString date;
    // An invalid date leaves this part of the text empty.
    if (postDate.isValid()) {
        const QDate day = postDate.date();
        const QTime time = postDate.time();
        // Both branches must give the same layout, since hashes made from either are compared with
        // stored ones.
        if (day.year() >= 0 && day.year() <= 9999) {
            // The text takes 19 characters and its terminator.
            char text[32];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(), day.day(),
                          time.hour(), time.minute(), time.second());
            date = QString::fromLatin1(text);
        } else {
            date = postDate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
    }
    // The order, separators and prefix are part of every stored hash; changing any of them makes
    // existing hashes fail. The separators keep ids 1 and 23 apart from 12 and 3. Payment 15 of
    // user 3 for provider 77 starts "payment-v1|15|3|77|".
    QString text = QStringLiteral("payment-v1|");
    text.reserve(64);
    text += QString::number(ptId) + QLatin1Char('|') + QString::number(userId) + QLatin1Char('|')
            + providerId.trimmed() + QLatin1Char('|') + date;
    return text;
}

QString Utillity::paymentHash(const PaymentMac *mac, qlonglong ptId, int userId, const QString &providerId,
                              const QDateTime &postDate)
{
    // Without a key there is no hash; the empty result is treated as a failure by
    // paymentHashIsTrue.
    if (!mac)
        return QString();
    const QByteArray signature = mac->sign(hashText(ptId, userId, providerId, postDate).toUtf8());
    // 160 bits in 40 hex digits: the width of the stored column.
    return signature.isEmpty() ? QString() : QString::fromLatin1(signature.left(20).toHex());
}

QString Utillity::getPaymentHash(qlonglong ptId, const Provider &provider, double sum, double commission,
                                 int userId, const QDateTime &postDate)
{
    Q_UNUSED(sum)
    Q_UNUSED(commission)
    return paymentHash(PaymentHashKey::mac().data(), ptId, userId, provider.providerId, postDate);
}

QString Utillity::getPaymentHash(const FindedPayment &payment)
{
    // The provider's id is the only part of it that the hash uses, so the rest can keep its
    // defaults.
    Provider provider;
    provider.providerId = payment.providerId;
    return getPaymentHash(payment.ptId, provider, payment.toPay + payment.commission, payment.commission,
                          payment.userId, payment.postDate);
}

bool Utillity::paymentHashIsTrue(const Payment &payment, const QDateTime &postDate)
{
    // Checked before the key is asked for; the overload repeats the test for callers that bring
    // their own key.
    if (payment.hash.isEmpty() || !postDate.isValid())
        return false;
    return paymentHashIsTrue(payment, postDate, PaymentHashKey::mac().data());
}

bool Utillity::paymentHashIsTrue(const Payment &payment, const QDateTime &postDate, const PaymentMac *mac)
{
    if (payment.hash.isEmpty() || !postDate.isValid())
        return false;
    const QString expected = paymentHash(mac, payment.ptId, payment.userId, payment.provider.providerId, postDate);
    // Needed although the stored hash is not empty: one of spaces only is trimmed to nothing below
    // and would equal an empty expected value.
    if (expected.isEmpty())
        return false;
    // Letter case and surrounding spaces of the stored value do not matter, as the computed hash
    // is in lower-case hex.
    const QByteArray stored = payment.hash.trimmed().toLower().toLatin1();
    const QByteArray wanted = expected.toLatin1();
    // The loop below indexes both arrays by the length of one, so the lengths must agree first.
    if (stored.size() != wanted.size())
        return false;
    // Differences are gathered over all characters without an early exit, so the time taken does
    // not show where the first mismatch is.
    int difference = 0;
    for (int i = 0; i < wanted.size(); ++i)
        difference |= stored.at(i) ^ wanted.at(i);
    return difference == 0;
}

bool Utillity::paymentHashIsTrue(const FindedPayment &payment)
{
    // Carries over what the check reads, with the sum put together as in getPaymentHash.
    Payment asPayment;
    asPayment.ptId = payment.ptId;
    asPayment.userId = payment.userId;
    asPayment.provider.providerId = payment.providerId;
    asPayment.sum = payment.toPay + payment.commission;
    asPayment.commission = payment.commission;
    asPayment.hash = payment.hash;
    return paymentHashIsTrue(asPayment, payment.postDate);
}

Command Utillity::makeCommand(const QString &who, CommandType::TypeId type, const QString &params,
                              const QString &whom)
{
    Command command;
    // Each command gets a fresh id, so two commands with the same content can still be told apart.
    command.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    command.type = type;
    command.params = params;
    command.who = who;
    command.whom = whom;
    return command;
}

Command Utillity::comUpdInit(const QString &who)
{
    return makeCommand(who, CommandType::Init);
}

Command Utillity::comUpdMaxId(const QString &who)
{
    return makeCommand(who, CommandType::MaxId);
}

Command Utillity::comUpdProviderList(const QString &who, const QString &logoKind)
{
    return makeCommand(who, CommandType::ProviderList, logoKind);
}

Command Utillity::comUpdComission(const QString &who)
{
    return makeCommand(who, CommandType::Commissions);
}

Command Utillity::comUpdRates(const QString &who)
{
    return makeCommand(who, CommandType::Rates);
}

Command Utillity::comUpdLogos(const QString &who)
{
    // Names its addressee, unlike the other builders, which leave that argument at its default.
    return makeCommand(who, CommandType::Logos, QString(), HttpManagerName);
}

Command Utillity::comUpdBallance(const QString &who)
{
    return makeCommand(who, CommandType::Balance);
}

Command Utillity::comDisposableCodeRequest(const QString &who)
{
    return makeCommand(who, CommandType::DisposableCode);
}

Command Utillity::comCheckPayment(const QString &who, const Payment &payment)
{
    Command command = makeCommand(who, CommandType::Check);
    // The payment travels as the command's attached data and not in params, as in the other
    // builders that take one.
    command.setPayment(payment);
    return command;
}

Command Utillity::comCashin(const QString &who, const Payment &payment)
{
    Command command = makeCommand(who, CommandType::Cashin);
    command.setPayment(payment);
    return command;
}

Command Utillity::comPayPayment(const QString &who, const Payment &payment)
{
    Command command = makeCommand(who, CommandType::Pay);
    command.setPayment(payment);
    return command;
}

Command Utillity::comStatusPayment(const QString &who, const Payment &payment)
{
    Command command = makeCommand(who, CommandType::Status);
    command.setPayment(payment);
    return command;
}

Command Utillity::comBatch(const QString &who, const QList<Payment> &payments)
{
    Command command = makeCommand(who, CommandType::Batch);
    // One command carries the whole list, under a single id.
    command.setPayments(payments);
    return command;
}

Command Utillity::comFindMoneyTransferQuestion(const QString &who, const QString &number)
{
    // The search value goes into params unchanged; any checking of it is up to the caller.
    return makeCommand(who, CommandType::FindMoneyTransfer, number);
}

Command Utillity::comMoneyTransferCodeRemindQuestion(const QString &who, const QString &transferId)
{
    return makeCommand(who, CommandType::MoneyTransferCodeRemind, transferId);
}

Command Utillity::comIdentification(const QString &who, const FieldList &fields)
{
    Command command = makeCommand(who, CommandType::Identification);
    // The fields are attached as a list, so their names and values need no packing into params.
    command.setFieldList(fields);
    return command;
}

Command Utillity::comFindPerson(const QString &who, const QString &phone)
{
    return makeCommand(who, CommandType::FindPerson, phone);
}

Command Utillity::comGetVouchers(const QString &who, const QString &providerId)
{
    return makeCommand(who, CommandType::GetVouchers, providerId);
}
