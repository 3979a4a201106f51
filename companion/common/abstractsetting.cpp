#include "abstractsetting.h"

AbstractSetting::AbstractSetting(QObject *parent)
    : QObject(parent)
{
}

AbstractSetting::~AbstractSetting() = default;
