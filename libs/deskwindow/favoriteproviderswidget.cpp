/*
 * Fills a row with provider tiles whose number and size follow from the width given to
 * alignItems(). That method works out m_slots and m_size and then calls showProviders(), which
 * creates, refills or removes tiles to match. Until it has run, m_slots is 0 and no tile appears,
 * so providers set earlier are only stored. A tile's click leaves as providerSelected(), and a
 * digit key reaches the tile through openItem().
 */
#include "favoriteproviderswidget.h"

#include "providerwidget.h"

#include <utillity.h>

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPixmap>
#include <QShortcut>

#include <algorithm>

namespace {
const int MinTileSize = 140;
const int MaxTileSize = 200;
const int MaxSizeSteps = 11;
} // namespace

FavoriteProvidersWidget::FavoriteProvidersWidget(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    for (int digit = 1; digit <= 9; ++digit) {
        auto *shortcut = new QShortcut(QKeySequence(QString::number(digit)), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &FavoriteProvidersWidget::onQuickLaunch);
    }
}

void FavoriteProvidersWidget::setProviders(QList<Provider> providers)
{
    std::sort(providers.begin(), providers.end());
    m_providers = providers;
    showProviders();
}

void FavoriteProvidersWidget::showProviders()
{
    const int count = m_slots > 0 ? std::min(m_slots, m_providers.size()) : 0;
    for (int i = 0; i < count; ++i) {
        if (i >= m_tiles.size()) {
            auto *tile = new ProviderWidget(nullptr);
            tile->setSize(m_size);
            connect(tile, &ProviderWidget::clicked, this, &FavoriteProvidersWidget::providerSelected);
            // Inserted at the tile count and not appended, so the new tile stands before the
            // stretch that an earlier alignItems() may have left at the end.
            m_layout->insertWidget(m_tiles.size(), tile);
            m_tiles.append(tile);
        }
        ProviderWidget *tile = m_tiles.at(i);
        const Provider &provider = m_providers.at(i);
        tile->setProvider(provider);
        tile->setPixmap(QPixmap(Utillity::getProviderIcon(provider.providerId)));
        tile->setSize(m_size);
    }
    // Surplus tiles go from the end, so tile i keeps matching provider i. Clearing the parent
    // takes the tile out of the layout at once, while its deletion waits for the event loop.
    while (m_tiles.size() > count) {
        ProviderWidget *tile = m_tiles.takeLast();
        tile->setParent(nullptr);
        tile->deleteLater();
    }
}

// Starts from two slots and moves by two until the tile size is in range. A width of 1000 gives
// 500, then 250, then 166 with six slots.
void FavoriteProvidersWidget::alignItems(int width)
{
    // The guess can swing between two slot counts; the step limit ends it (550 ends at 4 of 137).
    m_slots = 2;
    m_size = width / 2;
    for (int step = 0; step < MaxSizeSteps && (m_size < MinTileSize || m_size > MaxTileSize); ++step) {
        if (m_size > MaxTileSize)
            m_slots += 2;
        else
            m_slots -= 2;
        // A width of 250 gives 125 with two slots, which is too small, and the next guess is zero
        // slots. Stopping here avoids a division by zero and leaves the strip without tiles.
        if (m_slots <= 0)
            break;
        m_size = width / m_slots;
    }

    showProviders();

    // The empty space after the last tile is the layout's one stretch item.
    for (int i = m_layout->count() - 1; i >= 0; --i) {
        if (m_layout->itemAt(i)->spacerItem())
            delete m_layout->takeAt(i);
    }
    const int shown = m_tiles.size();
    // With fewer tiles than slots the strip keeps the full width and the stretch fills the rest.
    // Otherwise it is exactly as wide as its tiles: six of 166 take 996 of 1000.
    if (m_slots > shown) {
        setFixedWidth(width);
        m_layout->addStretch();
    } else {
        setFixedWidth(shown * m_size);
    }
    setFixedHeight(m_size);
}

void FavoriteProvidersWidget::openItem(int index)
{
    if (index < 0 || index >= m_tiles.size())
        return;
    ProviderWidget *tile = m_tiles.at(index);
    if (tile->isVisible())
        tile->onClicked();
}

void FavoriteProvidersWidget::onQuickLaunch()
{
    auto *shortcut = qobject_cast<QShortcut *>(sender());
    if (!shortcut)
        return;
    bool ok = false;
    // The digit is read back from the shortcut's own key, so one slot serves all nine; key 3 opens
    // index 2.
    const int number = shortcut->key().toString(QKeySequence::PortableText).toInt(&ok);
    if (ok)
        openItem(number - 1);
}
