// The catalogue's grid of provider tiles: square tiles of 150 to 220 pixels filling the space it is
// given, one page of the filtered list at a time with a page selector beneath, one tile selected,
// moved by the arrow keys, paged by PageUp/PageDown, opened by Enter or a click. It reads no store.
#pragma once

#include "deskwindow_global.h"

#include <provider.h>

#include <QList>
#include <QString>
#include <QWidget>

class PaginatorWidget;
class ProviderWidget;
class QResizeEvent;
class QShortcut;
class Ui_ProvidersWidget;

class DESKWINDOW_EXPORT ProvidersWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ProvidersWidget(QWidget *parent = nullptr);
    ~ProvidersWidget() override;

    void addProviderList(QList<Provider> providers);
    // Returns how many providers the filter leaves.
    int setFilterByName(const QString &filter);
    QString filterByName() const;
    void clear();

signals:
    void providerClicked(QString providerId);

public slots:
    void changePage(int page);
    void disableShortcuts(bool value);
    void onCellActivated(int row, int col);
    void onLeftPressed();
    void onRightPressed();
    void onUpPressed();
    void onDownPressed();
    void onEnterPressed();
    void onPageUp();
    void onPageDown();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateSize();
    void updateGridWidgets();
    void repaginate();
    void removeSelection();
    void processArrow(Qt::Key key);
    // How many tiles the current page fills.
    int shownCount() const;
    QList<Provider> sortedList(const QList<Provider> &providers);

    // Lists handed over lately, as given and sorted, the latest first: the whole catalogue comes
    // again each time a search in a group falls back to "All", and 5,000 names need not be
    // sorted again for it.
    struct SortedList
    {
        QList<Provider> given;
        QList<Provider> sorted;
    };

    Ui_ProvidersWidget *ui = nullptr;
    QString m_filter;
    QList<Provider> m_providers;
    QList<Provider> m_filtered;
    QList<SortedList> m_sortedLists;
    QList<ProviderWidget *> m_tiles;
    QList<QShortcut *> m_shortcuts;
    PaginatorWidget *m_paginator = nullptr;
    int m_rows = 1;
    int m_columns = 1;
    int m_tileSize = 0;
    int m_selected = -1;
    int m_page = 0;
};
