// The settings dialog as far as the sign-in form needs it: the reduced form (false) opened from
// the sign-in form's settings button; closing it tells the host (closeSettings). The settings
// pages come with the settings work.
#pragma once

#include "deskwindow_global.h"

#include "dialogwidget.h"

class DESKWINDOW_EXPORT SettingsWidget : public DialogWidget
{
    Q_OBJECT
public:
    explicit SettingsWidget(bool full, QWidget *parent = nullptr);
    ~SettingsWidget() override;

    bool isFull() const { return m_full; }

signals:
    void closeSettings();

private:
    bool m_full;
};
