// The square tile of one provider in the catalogue grid and the favourites strip: logo, name and a
// commission badge whose tooltip gives the full commission text. Its owner sizes it and gives it
// the logo; a click anywhere reports the provider id. A word of the name too long for the tile ends
// in "…", and the whole name is the tooltip over it.
#pragma once

#include "deskwindow_global.h"

#include <provider.h>

#include <QFrame>
#include <QPixmap>

class ClickAnimationWidget;
class QShowEvent;
class Ui_ProviderWidget;

class DESKWINDOW_EXPORT ProviderWidget : public QFrame
{
    Q_OBJECT
public:
    explicit ProviderWidget(QWidget *parent = nullptr);
    ProviderWidget(const Provider &provider, const QPixmap &pixmap, QWidget *parent = nullptr);
    ~ProviderWidget() override;

    void setProvider(const Provider &provider);
    Provider provider() const;

    void setPixmap(const QPixmap &pixmap);
    QPixmap pixmap() const;

    void setSelected(bool selected);
    bool isSelected() const;

    void setSize(int size);

signals:
    void clicked(QString providerId);

public slots:
    void onClicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void init();
    void showLogo();
    void fitName();

    Ui_ProviderWidget *ui = nullptr;
    QFrame *m_inner = nullptr;
    ClickAnimationWidget *m_wrapper = nullptr;
    Provider m_provider;
    QPixmap m_pixmap;
    bool m_selected = false;
    int m_size = -1;
    QSize m_logoArea; // the label size the shown logo was scaled for
};
