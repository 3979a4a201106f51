/*
 * Fills all places in one arg call, so a "%20" inside url is not taken for a marker.
 */
#include "logo.h"

QString Logo::getFields() const
{
    return QString("logo item='%1' provider=%2 url='%3' hash='%4'")
        .arg(itemId, QString(isProvider ? "true" : "false"), url, hash);
}
