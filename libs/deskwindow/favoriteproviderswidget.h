// The strip of favourite provider tiles on the main-button page: the first providers in catalogue
// order, as many as fit the width in tiles of 140 to 200 pixels; digits 1 to 9 open the first nine.
#pragma once

#include "deskwindow_global.h"

#include <provider.h>

#include <QList>
#include <QWidget>

class ProviderWidget;
class QHBoxLayout;

class DESKWINDOW_EXPORT FavoriteProvidersWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FavoriteProvidersWidget(QWidget *parent = nullptr);

    void setProviders(QList<Provider> providers);
    void showProviders();
    void alignItems(int width);
    // Clicks the tile at index when it exists and is visible.
    void openItem(int index);

signals:
    void providerSelected(QString providerId);

public slots:
    void onQuickLaunch();

private:
    QList<Provider> m_providers;
    QList<ProviderWidget *> m_tiles;
    int m_slots = 0;
    int m_size = 0;
    QHBoxLayout *m_layout = nullptr;
};
