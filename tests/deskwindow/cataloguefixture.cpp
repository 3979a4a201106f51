/*
 * Redirects the per-user data path to a temporary folder through a process-wide environment
 * variable, then restores the saved value on destruction. Logo pictures are written below that
 * path, in the folder made at construction, because QImage::save creates no folders. The record
 * builders are static and need neither the folder nor a fixture object.
 */
#include "cataloguefixture.h"

#include <utillity.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

CatalogueFixture::CatalogueFixture()
    : m_previous(qgetenv("XDG_DATA_HOME"))
{
    // The initialiser list has already saved the old value; reading it after this line would save
    // the temporary path instead.
    qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    QDir().mkpath(Utillity::getWritablePath() + QStringLiteral("logos"));
}

CatalogueFixture::~CatalogueFixture()
{
    qputenv("XDG_DATA_HOME", m_previous);
}

bool CatalogueFixture::isValid() const
{
    // The second check catches a writable path that does not follow the variable.
    return m_home.isValid() && Utillity::getWritablePath().startsWith(m_home.path());
}

Provider CatalogueFixture::provider(const QString &id, const QString &name, int priority)
{
    Provider provider;
    provider.providerId = id;
    provider.name = name;
    provider.active = true;
    provider.priority = priority;
    provider.schemes << QStringLiteral("default");
    provider.commission.providerId = id;
    return provider;
}

Group CatalogueFixture::group(int groupId, const QString &name)
{
    Group group;
    group.groupId = groupId;
    group.name = name;
    return group;
}

QList<Provider> CatalogueFixture::providers(int count)
{
    QList<Provider> result;
    for (int i = 0; i < count; ++i) {
        // Padding keeps text order equal to number order: 2 and 10 give "p002" and "p010", while
        // "p10" would sort before "p2".
        const QString number = QString::number(i).rightJustified(3, QLatin1Char('0'));
        result << provider(QStringLiteral("p") + number, QStringLiteral("Provider ") + number);
    }
    return result;
}

bool CatalogueFixture::writeProviderLogo(const QString &providerId, const QColor &color, int width, int height) const
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image.save(Utillity::getProviderIcon(providerId), "PNG");
}

bool CatalogueFixture::writeGroupLogo(int groupId, const QColor &color) const
{
    QImage image(80, 40, QImage::Format_ARGB32);
    image.fill(color);
    return image.save(Utillity::getGroupIcon(groupId), "PNG");
}
