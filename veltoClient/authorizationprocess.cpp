#include "authorizationprocess.h"

#include "dialogwidget.h"
#include "log.h"

AuthorizationProcess::AuthorizationProcess(QObject *parent)
    : UserFlow(parent)
{
    setObjectName(QStringLiteral("AuthorizationProcess"));
}

AuthorizationProcess::~AuthorizationProcess() = default;

bool AuthorizationProcess::start()
{
    LOG_FN(Log::DefaultLogger);
    active = true;
    auto *form = new DialogWidget(nullptr);
    form->setObjectName(QStringLiteral("LoginWidget"));
    form->setTitle(tr("Authorization"));
    form->setText(tr("Signing in is not available in this build."));
    form->setButtonText(tr("Quit program"));
    form->setLeftButtonVisible(false);
    form->setRightButtonVisible(false);
    form->setCloseButtonVisible(true);
    form->setHelpId(60);
    form->setFixedWidth(700);
    form->adjustSize();
    connect(form, SIGNAL(buttonClicked()), this, SLOT(onFormClosed()));
    connect(form, SIGNAL(closeButtonClicked()), this, SLOT(onFormClosed()));
    // The partner's frame closes with its content at once: a form gone counts as closed, once
    // the frame has finished going.
    connect(form, SIGNAL(destroyed()), this, SLOT(onFormClosed()), Qt::QueuedConnection);
    m_form = form;
    showWidget(form);
    return true;
}

bool AuthorizationProcess::stop()
{
    active = false;
    return true;
}

QWidget *AuthorizationProcess::loginWidget() const
{
    return m_form;
}

void AuthorizationProcess::onFormClosed()
{
    if (!active)
        return;
    stop();
    emit processFinished(false);
}
