/*
 * Keeps a tab's id, name, colour, active and hover flags, and paints its shape from them by hand.
 * The setters store a value, then update a child label, ask for a repaint or both. Mouse entry and
 * exit drive the hover flag, and a left release inside the tab emits clicked() with the stored id;
 * the tab does not activate itself, that takes a call of setActive().
 */
#include "groupwidget.h"
#include "ui_groupwidget.h"

#include <utillity.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

GroupWidget::GroupWidget(QWidget *parent)
    : QWidget(parent)
{
    // Must come first: the setters below write to labels that init() creates.
    init();
    setGroupId(0);
    setGroupName(QString());
    setActive(false);
}

GroupWidget::GroupWidget(int groupId, const QString &name, bool active, QWidget *parent)
    : QWidget(parent)
{
    init();
    setGroupId(groupId);
    setGroupName(name);
    setActive(active);
}

GroupWidget::~GroupWidget()
{
    delete ui;
}

void GroupWidget::init()
{
    ui = new Ui_GroupWidget;
    ui->setupUi(this);
    setCursor(Qt::PointingHandCursor);
    ui->labelLogo->setStyleSheet(ui->labelLogo->styleSheet() + QStringLiteral("background-color: transparent;"));
    ui->labelLogo->setAlignment(Qt::AlignCenter);
}

void GroupWidget::setGroupId(int groupId)
{
    m_groupId = groupId;
    // With id 0, or an icon that fails to load, the pixmap stays null and clears the previous id's
    // icon.
    QPixmap icon;
    if (groupId != 0) {
        icon.load(Utillity::getGroupIcon(groupId));
        if (!icon.isNull())
            icon = icon.scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    ui->labelLogo->setPixmap(icon);
}

int GroupWidget::groupId() const
{
    return m_groupId;
}

void GroupWidget::setGroupName(const QString &name)
{
    m_name = name;
    ui->labelName->setText(name);
}

QString GroupWidget::groupName() const
{
    return m_name;
}

void GroupWidget::setActive(bool active)
{
    m_active = active;
    ui->labelArrow->setVisible(active);
    update();
}

bool GroupWidget::isActive() const
{
    return m_active;
}

void GroupWidget::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QColor GroupWidget::color() const
{
    return m_color;
}

void GroupWidget::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    update();
}

void GroupWidget::paintEvent(QPaintEvent *event)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    if (m_active) {
        // The tip points right, at the grid.
        QPainterPath arrow;
        // At 200 x 60 the body ends at x = 190 and the tip is at (200, 30); an idle tab also stops
        // at 190, and hovering fills it to 200.
        arrow.moveTo(0, 0);
        arrow.lineTo(w - 10, 0);
        arrow.lineTo(w, h / 2.0);
        arrow.lineTo(w - 10, h);
        arrow.lineTo(0, h);
        arrow.closeSubpath();
        painter.drawPath(arrow);
    } else if (m_hover) {
        painter.drawRect(0, 0, w, h);
    } else {
        painter.drawRect(0, 0, w - 10, h);
    }
    // Most of the tabs' colours are too light for the white name: it reads on a darkened band.
    const QLabel *name = ui->labelName;
    if (name->isVisible()) {
        const QRect place = name->geometry();
        // Measured at the origin with the label's size, alignment and wrapping, then moved to the
        // label's place, so the band follows the text and not the whole label.
        const QRect text = name->fontMetrics().boundingRect(QRect(QPoint(), place.size()),
                                                            int(name->alignment()) | Qt::TextWordWrap, name->text());
        painter.setBrush(QColor(0, 0, 0, 115));
        painter.drawRoundedRect(text.translated(place.topLeft()).adjusted(-6, -3, 6, 3), 3, 3);
    }
    event->accept();
}

void GroupWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget that took the press also gets the release, so the rect test drops a click dragged
    // off the tab.
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked(m_groupId);
    QWidget::mouseReleaseEvent(event);
}

void GroupWidget::enterEvent(QEvent *event)
{
    if (isEnabled())
        setHover(true);
    QWidget::enterEvent(event);
}

void GroupWidget::leaveEvent(QEvent *event)
{
    // Not tied to isEnabled(), so a tab disabled under the mouse still loses its hover look.
    setHover(false);
    QWidget::leaveEvent(event);
}
