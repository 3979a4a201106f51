// Catalogue records for the store tests, built the way the gateway's answers carry them.
#pragma once

#include "abstractdb.h"

namespace Catalogue {

Field field(const QString &name, int tabOrder, const AttributeList &variants = AttributeList());

// A provider with the given schemes, groups and two fields ("account" with two variants, "sum").
Provider provider(const QString &id, int currency = 643, const QStringList &schemes = {"default"},
                  const QList<int> &groups = {});

UserInfo user(qint32 id, int currency = 643);

} // namespace Catalogue
