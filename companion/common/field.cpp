/*
 * Validates a field's value and turns it into display or descriptive text. The check stops at the
 * first broken rule and reports it through the error argument, which stays empty on success.
 */
#include "field.h"

#include "log.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Field", text);
}

} // namespace

bool Field::check(QString &error) const
{
    error.clear();
    // Messages name the field by its caption, or by its internal name when it has none.
    const QString title = caption.isEmpty() ? name : caption;
    // An empty optional value passes here, before the length, pattern and list rules could reject
    // it.
    if (value.isEmpty()) {
        if (!required)
            return true;
        error = tr("Field \"%1\" must be filled in").arg(title);
        return false;
    }
    // A limit of zero or less switches the length rule off.
    if (minLength > 0 && value.length() < minLength) {
        error = tr("Field \"%1\" must have at least %2 characters").arg(title).arg(minLength);
        return false;
    }
    if (maxLength > 0 && value.length() > maxLength) {
        error = tr("Field \"%1\" must have at most %2 characters").arg(title).arg(maxLength);
        return false;
    }
    if (!regExp.isEmpty()) {
        // Anchoring makes the pattern cover the whole value: with \d{4}, 12345 fails although it
        // contains four digits.
        const QRegularExpression expression(QRegularExpression::anchoredPattern(regExp));
        if (!expression.isValid()) {
            LOG_WARN(Log::DefaultLogger, QString("Invalid regular expression of field '%1': %2")
                                             .arg(name, expression.errorString()));
        } else if (!expression.match(value).hasMatch()) {
            error = tr("Field \"%1\" has a wrong value").arg(title);
            return false;
        }
    }
    // A list field without variants has nothing to compare with, so its value is accepted.
    if (type == QLatin1String("list") && !variants.isEmpty()) {
        for (const Attribute &variant : variants) {
            // The value holds a variant's name; the variant's own value is the text to display.
            if (variant.name == value)
                return true;
        }
        error = tr("Choose a value of field \"%1\" from the list").arg(title);
        return false;
    }
    return true;
}

QString Field::getCurrentAttributeName() const
{
    for (const Attribute &variant : variants) {
        if (variant.name == value)
            return variant.value;
    }
    // A value that matches no variant, such as free text, is returned unchanged.
    return value;
}

QString Field::getFields() const
{
    QStringList variantTexts;
    for (const Attribute &variant : variants)
        variantTexts << QString("%1=%2").arg(variant.name, variant.value);
    // Each arg() call fills the lowest markers left, so the calls must follow the marker order:
    // six strings take %1 to %6, and the last pair takes %11 and %12.
    return QString("name='%1' caption='%2' type='%3' format='%4' regexp='%5' required=%6 min=%7 max=%8 "
                   "default='%9' tabOrder=%10 variants=[%11] value='%12'")
        .arg(name, caption, type, format, regExp, QString(required ? "true" : "false"))
        .arg(minLength)
        .arg(maxLength)
        .arg(defaultValue)
        .arg(tabOrder)
        .arg(variantTexts.join(", "), value);
}
