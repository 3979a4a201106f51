/*
 * Decides which parameters are shown or printed, and finds their translated captions.
 */
#include "attribute.h"

#include <QCoreApplication>

Attribute::Attribute(const QString &name, const QString &value)
    : name(name)
    , value(value)
{
}

bool Attribute::needShow() const
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('_')) && !value.isEmpty();
}

bool Attribute::needPrint() const
{
    return needShow();
}

QString Attribute::displayName() const
{
    // translate() takes a char pointer, so the UTF-8 bytes must stay in a named variable until it
    // returns.
    const QByteArray source = name.toUtf8();
    return QCoreApplication::translate("Attribute", source.constData());
}

bool Attribute::operator==(const Attribute &other) const
{
    return name == other.name && value == other.value;
}
