/*
 * A plug-in shell around RefundScheme that only adds the name and type IPlugin asks for.
 */
#include "schemerefund.h"

SchemeRefund::SchemeRefund(QObject *parent) : RefundScheme(parent)
{
}

SchemeRefund::~SchemeRefund() = default;

QString SchemeRefund::pluginName() const
{
    return QStringLiteral("refund");
}

int SchemeRefund::pluginType() const
{
    return 20;
}
