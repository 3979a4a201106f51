// The settings of a port that has none: never empty, yet nothing to store or show.
#pragma once

#include "porthub_global.h"

#include "abstractportsettings.h"

#include <QObject>

namespace PortSystem {

class PORTHUB_EXPORT NullPortSettings : public QObject, public AbstractPortSettings
{
    Q_OBJECT

public:
    explicit NullPortSettings(QObject* parent = nullptr);

    QStringList keys() const override;
    bool isEmpty() const override;
    bool fromHash(QHash<QString, QString> settings) override;
    QHash<QString, QString> toHash() const override;
    QString toString() const override;
};

} // namespace PortSystem
