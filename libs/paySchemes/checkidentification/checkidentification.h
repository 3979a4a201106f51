// The phone check: is this phone registered at the gateway to a fully identified person with these
// names? Runs only as a parent flow's sub-process; when the check fails it offers the identification
// flow as its own sub-process and passes that flow's result on. Input and output: the person map
// ("phone", "fname", "lname", "mname", "PersonId"). GUI thread only.
#pragma once

#include "command.h"
#include "personinfo.h"
#include "userflow.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class DialogWidget;
class PaymentFieldListView;
class Response;

class CheckIdentification : public UserFlow
{
    Q_OBJECT
public:
    explicit CheckIdentification(QObject *parent = nullptr);
    ~CheckIdentification() override;

    bool start() override;
    bool stop() override;
    void startSubProcess() override;
    void finishSubProcess(bool ok) override;

public slots:
    void onPhoneChanged(QString name, QString value);
    void onNameChanged(QString name, QString value);
    void onClose();
    void onPhoneEnterComplete();
    void onPhoneErrorComplete();
    void onNameEnterComplete();
    void onNameErrorComplete();
    void onWaitTimeout();
    void checkCommandResponse(QString commandId, Response *response);

private:
    void showPhoneForm();
    void showNameForm();
    void showCheckForm();
    void showErrorForm(const QString &message);
    void showNotIdentifiedForm(const QString &text, bool nameError);
    void checkPhone();
    void checkName();
    QVariantMap convertInfoToVariant() const;
    void readInput();

    // Forms are built anew each time; the host owns what it shows.
    QPointer<DialogWidget> phoneForm;
    QPointer<DialogWidget> phoneErrorForm;
    QPointer<PaymentFieldListView> phoneView;
    QPointer<DialogWidget> nameForm;
    QPointer<DialogWidget> nameErrorForm;
    QPointer<PaymentFieldListView> nameView;
    QPointer<DialogWidget> errorForm;
    QPointer<DialogWidget> checkForm;
    Command command;
    QList<PersonInfo> persons;
    QString phone;
    QString fname;
    QString lname;
    QString mname;
    QString PersonId;
};
