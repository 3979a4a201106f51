#include "providerwidget.h"
#include "ui_providerwidget.h"

#include <clickanimationwidget.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QShowEvent>
#include <QToolTip>

#include <algorithm>

ProviderWidget::ProviderWidget(QWidget *parent)
    : QFrame(parent)
{
    init();
}

ProviderWidget::ProviderWidget(const Provider &provider, const QPixmap &pixmap, QWidget *parent)
    : QFrame(parent)
{
    init();
    setProvider(provider);
    setPixmap(pixmap);
}

ProviderWidget::~ProviderWidget()
{
    delete ui;
}

void ProviderWidget::init()
{
    ui = new Ui_ProviderWidget;
    m_inner = new QFrame;
    ui->setupUi(m_inner);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_wrapper = new ClickAnimationWidget(m_inner);
    m_wrapper->setCursor(Qt::PointingHandCursor);
    connect(m_wrapper, &ClickAnimationWidget::clicked, this, &ProviderWidget::onClicked);
    layout->addWidget(m_wrapper);
    // The name's room is known only once the tile's layout has placed it.
    ui->labelText->installEventFilter(this);
}

void ProviderWidget::setProvider(const Provider &provider)
{
    m_provider = provider;
    fitName();

    QString badge = QString("%1 %").arg(provider.commission.percent, 0, 'g', 6);
    if (provider.commission.min > 0.0 || provider.commission.fix > 0.0)
        badge += QLatin1Char('*');
    ui->labelComission->setText(badge);
    ui->labelComission->setAlignment(Qt::AlignCenter);
    const QFontMetrics metrics(ui->labelComission->font());
    ui->labelComission->setFixedSize(metrics.horizontalAdvance(badge) + 10, metrics.height() + 10);

    setToolTip(provider.getCommissionText());
}

Provider ProviderWidget::provider() const
{
    return m_provider;
}

void ProviderWidget::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    showLogo();
}

QPixmap ProviderWidget::pixmap() const
{
    return m_pixmap;
}

void ProviderWidget::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (selected) {
        ui->widgetFrame->setStyleSheet(QStringLiteral("border: 1px solid rgb(103,201,77);"));
        ui->labelComission->setStyleSheet(QStringLiteral("border-color: rgb(103,201,77);"));
    } else {
        ui->widgetFrame->setStyleSheet(QStringLiteral("border: 1px solid lightgray;"));
        ui->labelComission->setStyleSheet(QStringLiteral("border-color: lightgray;"));
    }
}

bool ProviderWidget::isSelected() const
{
    return m_selected;
}

void ProviderWidget::setSize(int size)
{
    setFixedSize(size, size);
    // A tile below 30 pixels has no room for the frame; it must not get a negative size.
    const int frame = std::max(0, size - 30);
    ui->widgetFrame->setGeometry(5, 5, frame, frame);
    ui->labelComission->move(size - 20 - ui->labelComission->width(), 15);
    if (!m_pixmap.isNull()) {
        // A picture scaled for another size would hold the label at that size: the frame's layout
        // places the label without it first. At the same size only a changed label rescales.
        if (size != m_size)
            ui->labelLogo->clear();
        ui->verticalLayout->activate();
        if (size != m_size || ui->labelLogo->size() != m_logoArea)
            showLogo();
    }
    m_size = size;
    layout()->activate();
}

void ProviderWidget::onClicked()
{
    emit clicked(m_provider.providerId);
}

void ProviderWidget::showLogo()
{
    if (m_pixmap.isNull()) {
        ui->labelLogo->setPixmap(QPixmap());
        return;
    }
    const QSize area = ui->labelLogo->size();
    m_logoArea = area;
    if (area.isEmpty()) {
        ui->labelLogo->setPixmap(QPixmap());
        return;
    }
    ui->labelLogo->setPixmap(m_pixmap.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool ProviderWidget::event(QEvent *event)
{
    // The commission text is written in the language of the moment.
    if (event->type() == QEvent::LanguageChange)
        setToolTip(m_provider.getCommissionText());
    if (event->type() != QEvent::ToolTip)
        return QFrame::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QRect badge(ui->labelComission->mapTo(this, QPoint(0, 0)), ui->labelComission->size());
    if (badge.contains(help->pos())) {
        QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    const QRect name(ui->labelText->mapTo(this, QPoint(0, 0)), ui->labelText->size());
    if (ui->labelText->text() != m_provider.name && name.contains(help->pos())) {
        QToolTip::showText(help->globalPos(), m_provider.name, this);
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

bool ProviderWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->labelText && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        fitName();
    return QFrame::eventFilter(watched, event);
}

// The name wraps at its blanks; a word wider than the line would not, and would run past the tile's
// edge unmarked. Until the tile is shown the name stands whole: only a placed label knows its room.
void ProviderWidget::fitName()
{
    QLabel *label = ui->labelText;
    const int room = label->contentsRect().width() - 2 * label->margin();
    if (room <= 0 || !label->isVisible()) {
        label->setText(m_provider.name);
        return;
    }
    const QFontMetrics metrics(label->font());
    QStringList words = m_provider.name.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (metrics.horizontalAdvance(word) > room)
            word = metrics.elidedText(word, Qt::ElideRight, room);
    }
    const QString shown = words.join(QLatin1Char(' '));
    if (label->text() != shown)
        label->setText(shown);
}

void ProviderWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (!m_pixmap.isNull())
        showLogo();
    fitName();
}
