// The sign-in form: login, password and private key file, or, in registration mode, the point
// number too. It checks that the fields are filled and lets the operator pick the key file; the
// sign-in process reads it, sets its state and listens to its buttons.
#pragma once

#include "dialogwidget.h"

#include <QStringList>

class ComboBoxFieldView;
class LineEditFieldView;
class QEvent;

class LoginWidget : public DialogWidget
{
    Q_OBJECT
public:
    explicit LoginWidget(QWidget *parent = nullptr);
    ~LoginWidget() override;

    QString pointNumber() const;
    QString login() const;
    QString password() const;
    void setLogin(const QString &login);
    void setPassword(const QString &password);

    QString keyPath() const;
    void setKeyPath(const QString &path);
    void addKeyPaths(const QStringList &paths);

    bool isRegisterMode() const { return m_registerMode; }
    void setSignInMode();
    void setRegisterMode();

    void selectNext(bool onlyFocus) override;

public slots:
    void onLeftButtonClick();
    void onButtonClick();
    void onFieldChanged();
    void onPathToKeyFieldActivated(int index);

signals:
    void registerButtonClicked();
    void singInButtonClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    ComboBoxFieldView *m_keyBox;
    LineEditFieldView *m_pointNumber;
    LineEditFieldView *m_login;
    LineEditFieldView *m_password;
    bool m_registerMode = false;
    bool m_chosenFilePresent = false;
};
