/*
 * Slides the balance panel open and shut by animating the minimum width of wBalanceContent. An
 * event filter on the whole application watches mouse moves and calls open() or close(), and the
 * finished slots complete the change. The visibility of labelAvailable serves as the "open" state,
 * and the animating flag keeps a second slide from starting during the first. paintEvent() draws
 * the tag and the panel's white ground behind the child widgets.
 */
#include "balancewidget.h"
#include "ui_balancewidget.h"

#include "utillity.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

BalanceWidget::BalanceWidget(QWidget *parent) : QWidget(parent), ui(new Ui_BalanceWidget)
{
    ui->setupUi(this);
    ui->labelAvailable->hide();
    ui->labelCashBox->hide();
    ui->labelEarnings->hide();
    ui->labelRefundings->hide();
    // Lays the strip out at once with the four labels hidden, rather than at the next pass of the
    // event loop.
    layout()->activate();
    connect(ui->labelBalanceText, &QLabel::linkActivated, this, &BalanceWidget::balanceClicked);
    // The filter sits on the application because closing depends on mouse moves over other widgets
    // too; the destructor takes it off again.
    qApp->installEventFilter(this);
}

BalanceWidget::~BalanceWidget()
{
    qApp->removeEventFilter(this);
    delete ui;
}

void BalanceWidget::setBalance(int currencyId, double dealerBalance, double inCashbox)
{
    const QString pattern = QStringLiteral("%1: <font color='green'>%2</font>");
    ui->labelAvailable->setText(pattern.arg(tr("Available"), Utillity::currencyToString(currencyId, dealerBalance, true)));
    ui->labelCashBox->setText(pattern.arg(tr("In cashbox"), Utillity::currencyToString(currencyId, inCashbox, true)));
}

void BalanceWidget::setCashUnread(int currencyId, double dealerBalance)
{
    // setBalance() writes both labels, so the cash text must be replaced after it; the 0.0 is
    // never left standing.
    setBalance(currencyId, dealerBalance, 0.0);
    ui->labelCashBox->setText(QStringLiteral("%1: <font color='red'>%2</font>")
                                  .arg(tr("In cashbox"), tr("could not be read")));
}

void BalanceWidget::open()
{
    if (animating || ui->labelAvailable->isVisible())
        return;
    auto animation = new QPropertyAnimation(ui->wBalanceContent, "minimumWidth");
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::InQuint);
    animation->setStartValue(0);
    // The panel grows from its left edge to the strip's right one: a strip 600 wide with the panel
    // at x = 150 ends at 450.
    animation->setEndValue(width() - ui->wBalanceContent->x());
    connect(animation, &QPropertyAnimation::finished, this, &BalanceWidget::onOpenAnimationFinished);
    animating = true;
    animation->start();
}

void BalanceWidget::onOpenAnimationFinished()
{
    // The animation has no parent, so it is deleted here; deleteLater() because it is still
    // emitting. A direct call of this public slot has no sender.
    if (sender())
        sender()->deleteLater();
    ui->wBalanceContent->layout()->setContentsMargins(30, 2, 30, 2);
    ui->labelAvailable->show();
    ui->labelCashBox->show();
    animating = false;
    emit balanceOpened();
}

void BalanceWidget::close()
{
    if (!ui->labelAvailable->isVisible() || animating)
        return;
    auto animation = new QPropertyAnimation(ui->wBalanceContent, "minimumWidth");
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::OutQuint);
    animation->setStartValue(ui->wBalanceContent->width());
    animation->setEndValue(0);
    connect(animation, &QPropertyAnimation::finished, this, &BalanceWidget::onCloseAnimationFinished);
    // Labels and margins go before the slide starts, since their own size would otherwise keep the
    // panel from shrinking to 0.
    ui->labelAvailable->hide();
    ui->labelCashBox->hide();
    ui->wBalanceContent->layout()->setContentsMargins(0, 0, 0, 0);
    animating = true;
    animation->start();
}

void BalanceWidget::onCloseAnimationFinished()
{
    if (sender())
        sender()->deleteLater();
    animating = false;
}

void BalanceWidget::retranslate()
{
    ui->retranslateUi(this);
}

bool BalanceWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto move = static_cast<QMouseEvent *>(event);
        QWidget *under = QApplication::widgetAt(move->globalPos());
        // No widget of this application under the pointer changes nothing. Moves that arrive
        // during a slide are ignored by open() and close(), and a later move decides again.
        if (under == ui->labelBalanceText)
            open();
        else if (under)
            close();
    }
    return QWidget::eventFilter(watched, event);
}

void BalanceWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 5, 5);
    painter.setClipPath(clip);
    // The tag reaches past the link and ends in a point: a label 100 wide gives w = 99, corners at
    // x = 125 and the tip at x = 135, half way down.
    const int w = ui->labelBalanceText->width() - 1;
    const int h = height();
    QPainterPath tag;
    tag.moveTo(0, 0);
    tag.lineTo(w + 26, 0);
    tag.lineTo(w + 36, h / 2);
    tag.lineTo(w + 26, h);
    tag.lineTo(0, h);
    tag.closeSubpath();
    // Dark enough for the white link on it.
    painter.fillPath(tag, QColor(107, 111, 113));
    // The green amounts read on white only, whatever the window's ground.
    if (ui->wBalanceContent->width() > 0)
        painter.fillRect(ui->wBalanceContent->geometry(), Qt::white);
    event->accept();
}
