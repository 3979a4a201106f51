#include "settingswidget.h"

SettingsWidget::SettingsWidget(bool full, QWidget *parent) : DialogWidget(parent), m_full(full)
{
    setObjectName(QStringLiteral("SettingsWidget"));
    setTitle(tr("Settings"));
    setLeftButtonVisible(false);
    setRightButtonVisible(false);
    setButtonText(tr("Close"));
    connect(this, &DialogWidget::buttonClicked, this, &SettingsWidget::closeSettings);
    connect(this, &DialogWidget::closeButtonClicked, this, &SettingsWidget::closeSettings);
}

SettingsWidget::~SettingsWidget() = default;
