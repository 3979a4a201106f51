// The header row of a payment form: the provider's icon ("labelIcon"), its name
// ("labelProviderName") and the help button ("helpButton"), shown only while the form has a help id.
//
// setName(name, wrap): with wrap true a long name runs on over further lines; with false it stays on
// one line and is cut with an ellipsis, the whole name in its tool tip.
#pragma once

#include "forms_global.h"

#include <QFrame>

class QLabel;
class QPushButton;

class FORMS_EXPORT PaymentHeader : public QFrame
{
    Q_OBJECT
public:
    explicit PaymentHeader(QWidget *parent = nullptr);

    void setName(const QString &name, bool wrap);
    QString name() const;
    // A null picture hides the icon.
    void setIcon(const QPixmap &icon);
    void setHelpVisible(bool visible);
    void setInputEnabled(bool enable);

signals:
    void helpClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showName();

    QLabel *iconLabel;
    QLabel *nameLabel;
    QPushButton *helpButton;
    QString fullName;
    bool wrapName = true;
};
