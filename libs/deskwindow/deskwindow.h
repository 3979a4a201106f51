// The main window as far as the start-up chain needs it: it is opened for the signed-in operator,
// asks the host for a provider update, reloads the catalogue when told, and ends the program
// through the host (closeWindow). The catalogue, payments and overlays come with the main window.
#pragma once

#include "deskwindow_global.h"

#include <QWidget>

class QCloseEvent;
class QLabel;
class UserInfo;

class DESKWINDOW_EXPORT DeskWindow : public QWidget
{
    Q_OBJECT
public:
    // The host keeps the record alive as long as the window.
    explicit DeskWindow(UserInfo *user, QWidget *parent = nullptr);
    ~DeskWindow() override;

    int catalogueLoads() const { return m_catalogueLoads; }

signals:
    void closeWindow();
    void startUpdateProviders();

public slots:
    void updateProvidersData();

protected:
    // A close request of the window system ends the program through the host, as the exit does.
    void closeEvent(QCloseEvent *event) override;

private:
    UserInfo *m_user;
    QLabel *m_operator;
    int m_catalogueLoads = 0;
    bool m_closing = false;
};
