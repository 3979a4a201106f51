/*
 * Supplies the phone check's plug-in identity; the name is the string the transfer flows pass to
 * addProcess.
 */
#include "schemecheckidentification.h"

SchemeCheckIdentification::SchemeCheckIdentification(QObject *parent) : CheckIdentification(parent)
{
}

QString SchemeCheckIdentification::pluginName() const
{
    return QStringLiteral("checkidentification");
}

int SchemeCheckIdentification::pluginType() const
{
    return 20;
}
