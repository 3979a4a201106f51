// The one-time code window: one number field for the code sent to the operator's phone, "Ok" once
// the code is valid, and "Send password again" after a countdown of 180 seconds.
#pragma once

#include "dialogwidget.h"
#include "field.h"

#include <QString>
#include <QTimer>

class DisposableCodeWindow : public DialogWidget
{
    Q_OBJECT
public:
    explicit DisposableCodeWindow(QWidget *parent = nullptr);
    ~DisposableCodeWindow() override;

    QString code() const;
    int secondsLeft() const;

public slots:
    void onCodeChanged(QString name, QString value);
    void onTimerTick();

private:
    QString m_resendCaption;
    Field m_codeField;
    QTimer *m_resendTimer = nullptr;
    int m_secondsLeft = 180;
};
