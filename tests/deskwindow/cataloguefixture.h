// The world of the catalogue widget tests: a writable path of their own with a logo folder, logo
// pictures written as real PNG files, and catalogue records built from the common value types.
#pragma once

#include <group.h>
#include <provider.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QTemporaryDir>

class CatalogueFixture
{
public:
    // Points the writable path at a fresh temporary folder for the life of the fixture.
    CatalogueFixture();
    ~CatalogueFixture();
    CatalogueFixture(const CatalogueFixture &) = delete;
    CatalogueFixture &operator=(const CatalogueFixture &) = delete;

    bool isValid() const;

    static Provider provider(const QString &id, const QString &name, int priority = 0);
    static Group group(int groupId, const QString &name);
    // Providers "p000", "p001", ... named "Provider 000", ...; sorted, they keep that order.
    static QList<Provider> providers(int count);

    // A picture of the given size in one colour at the place the widgets load logos from.
    bool writeProviderLogo(const QString &providerId, const QColor &color, int width = 64, int height = 64) const;
    bool writeGroupLogo(int groupId, const QColor &color) const;

private:
    QTemporaryDir m_home;
    QByteArray m_previous;
};
