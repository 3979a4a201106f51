/*
 * Writes a commission as text; the second % after %2 is literal, as in percent=1.5%.
 */
#include "commission.h"

QString Commission::getFields() const
{
    return QString("commission provider='%1' percent=%2% min=%3 fix=%4")
        .arg(providerId)
        .arg(percent)
        .arg(min)
        .arg(fix);
}
