#include "deskwindow.h"

#include "log.h"
#include "userinfo.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DeskWindow::DeskWindow(UserInfo *user, QWidget *parent) : QWidget(parent), m_user(user)
{
    setObjectName(QStringLiteral("DeskWindow"));
    setWindowTitle(tr("Cash desk"));
    m_operator = new QLabel;
    m_operator->setObjectName(QStringLiteral("operatorLabel"));
    if (m_user)
        m_operator->setText(tr("%1, %2 (%3)").arg(m_user->userName, m_user->pointName, m_user->dealerName));
    auto *update = new QPushButton(tr("Update providers"));
    update->setObjectName(QStringLiteral("updateProvidersButton"));
    auto *exit = new QPushButton(tr("Exit"));
    exit->setObjectName(QStringLiteral("exitButton"));
    connect(update, &QPushButton::clicked, this, &DeskWindow::startUpdateProviders);
    connect(exit, &QPushButton::clicked, this, &DeskWindow::closeWindow);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(update);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_operator);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(1024, 700);
    updateProvidersData();
}

DeskWindow::~DeskWindow() = default;

void DeskWindow::updateProvidersData()
{
    LOG_FN(Log::DefaultLogger);
    ++m_catalogueLoads;
}

void DeskWindow::closeEvent(QCloseEvent *event)
{
    // The host quits; the window stays until the program ends.
    event->ignore();
    if (!m_closing) {
        m_closing = true;
        emit closeWindow();
    }
}
