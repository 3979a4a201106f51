// The local store's interface: every subsystem reaches the databases only through these virtual
// operations, looked up in the registry under "database". Their order is fixed: implementations
// built apart from callers rely on it. A user id of -1 stands for the store's active operator;
// reads report failures only in the log and return an empty value, writes return false.
#pragma once

#include "attribute.h"
#include "cashoperation.h"
#include "cashrefillinfo.h"
#include "command.h"
#include "commandstate.h"
#include "commission.h"
#include "common_global.h"
#include "encashment.h"
#include "fieldshortinfo.h"
#include "findedpayment.h"
#include "group.h"
#include "logo.h"
#include "payment.h"
#include "paymentresultcode.h"
#include "paymentstatecode.h"
#include "provider.h"
#include "providertag.h"
#include "range.h"
#include "rate.h"
#include "reportprovideritem.h"
#include "requestresultcode.h"
#include "statistic.h"
#include "userinfo.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// Reply record of the gateway protocol library; the store only passes lists of it by pointer.
class PaymentStatus;

class COMMON_EXPORT AbstractDb : public QObject
{
    Q_OBJECT

public:
    // What the payment text search looks in; any non-zero combination also searches the provider id.
    enum SearchField {
        NoField = 0,
        DataField = 1,
        PaymentIdField = 2,
        CommentField = 4
    };
    Q_DECLARE_FLAGS(SearchFields, SearchField)
    Q_FLAG(SearchFields)

    explicit AbstractDb(QObject *parent = nullptr) : QObject(parent) {}
    ~AbstractDb() override = default;

    // Connections.
    virtual bool connectDB(const QString &folder) = 0;
    virtual void disconnectDB() = 0;
    virtual QString getVersion() = 0;
    virtual QStringList getTables() const = 0;

    // Operators.
    virtual void setUserPrivateKey(QString keyPath, qint32 userId) = 0;
    virtual bool truncateTable(const QString &table, const QString &connection) = 0;
    virtual bool addNewUser(const UserInfo &user) = 0;
    virtual bool deleteUser(qint32 userId) = 0;
    virtual qint32 getActiveUserId() = 0;
    virtual int getActiveUserCurrencyId() = 0;
    virtual bool getActiveUser(UserInfo &user) = 0;
    virtual bool setActiveUser(qint32 userId) = 0;
    virtual bool getUserInfo(const QString &hash, UserInfo &user) = 0;
    virtual bool getUserInfo(qint32 userId, UserInfo &user) = 0;
    virtual bool getRegistredUsers(QStringList &logins, QStringList &keys) = 0;
    virtual bool getRegisteredUserIds(QStringList &ids) = 0;
    virtual void getBalance(qreal &balance, qreal &overdraft) = 0;

    // Catalogue: groups, commissions, rates.
    virtual GroupList getGroupsById(QList<int> ids) = 0;
    virtual GroupList getGroup(QStringList schemes, qint32 userId) = 0;
    virtual GroupList getGroupsForProvider(QString providerId) = 0;
    virtual Commission getCommissionById(QString providerId, qint32 userId) = 0;
    virtual CommissionList getCommission(qint32 userId) = 0;
    virtual void getRate(QString providerId, Rate &rate, qint32 userId) = 0;

    // Payments (attributes).
    virtual AttributeList getAttributesById(qlonglong paymentId, qint32 userId) = 0;

    // Catalogue: providers and schemes.
    virtual QStringList getProviderPaymentSchemas(const QString &providerId) = 0;
    virtual QStringList getProviderPaymentSchemas(qlonglong paymentId) = 0;
    virtual ProviderTagList getProviderTags(const QString &providerId) = 0;
    virtual Provider getProvider(const QString &providerId, qint32 userId) = 0;
    virtual ProviderList getProviderList(qint32 userId) = 0;
    virtual QMap<QString, int> getProvidersCurrencyId(QStringList providerIds) = 0;
    virtual ProviderList getSmallProviderList(qint32 groupId, QStringList *schemes, qint32 userId) = 0;
    virtual ProviderList getProviderByGroup(qint32 groupId, qint32 userId) = 0;
    virtual ProviderList getProviderByScheme(QStringList const &schemes, int userId) = 0;
    virtual QStringList getProviderIdsByScheme(const QStringList &schemes, qint32 userId) = 0;
    virtual ProviderList getFavoriteProvider(QStringList excludedSchemes, qint32 userId) = 0;

    // Catalogue: field variants.
    virtual QString getFieldVariantValue(const QString &providerId, const QString &fieldName,
                                         const QString &key) = 0;
    virtual QString getFieldVariantValue(const QString &providerId, const QString &key) = 0;
    virtual QString getFieldVariantValue(const QString &key) = 0;

    // Payments (id counter).
    virtual qlonglong getMaxId(int userId) = 0;

    // Catalogue: logos.
    virtual LogoList getLogos(int userId) = 0;
    virtual LogoList getLogos(const QStringList &providerIds) = 0;
    virtual LogoList getLogos(QList<int> groupIds) = 0;

    // Payments.
    virtual qlonglong addPayment(Provider provider, FieldShortInfoList fields, qreal sum,
                                 qreal commission, qint32 userId, bool raisePriority,
                                 PaymentStateCode::CodeId state, PaymentResultCode::CodeId result,
                                 bool onlyCheck, QString comment, qlonglong parentPaymentId,
                                 qint32 parentUserId) = 0;
    virtual qlonglong addPayment(Payment &payment) = 0;
    virtual Payment getPayment(long long paymentId, int userId) = 0;
    virtual int getPayment(Payment &payment, int userId) = 0;
    virtual qint32 getPayments(QList<Payment> &payments, int limit, qint32 userId) = 0;
    virtual qint32 getPaymentsCount(qint32 userId) = 0;
    virtual QString paymentErrorMessage(qlonglong paymentId, qint32 userId) = 0;
    virtual QDateTime paymentPostDate(qlonglong paymentId, qint32 userId) = 0;
    virtual bool setPaymentComment(qlonglong paymentId, const QString &comment, qint32 userId) = 0;
    virtual PaymentStateCode::CodeId getPaymentState(qlonglong paymentId, qint32 userId) = 0;
    virtual bool changePaymentState(qlonglong paymentId, PaymentStateCode::CodeId state,
                                    PaymentResultCode::CodeId result, QString errorText,
                                    qint32 userId) = 0;
    virtual bool changePaymentState(qlonglong paymentId, qlonglong serverPaymentId,
                                    AttributeList &attributes, PaymentResultCode::CodeId result,
                                    PaymentStateCode::CodeId state, QString errorText, bool fatal,
                                    qint32 userId) = 0;
    virtual bool processPaymentStatuses(QList<PaymentStatus> *statuses, qint32 userId) = 0;
    virtual bool resetPayments(QList<long long int> paymentIds, qint32 userId) = 0;
    virtual bool resetOnlyCheck(qlonglong paymentId, qint32 userId) = 0;
    virtual bool addFindedPayments(QList<FindedPayment> &payments) = 0;
    virtual FindedPayment findPaymentById(qlonglong paymentId, qint32 userId) = 0;
    virtual FindedPaymentList findPayment(QString text, AbstractDb::SearchFields fields,
                                          qint32 userId) = 0;
    virtual FindedPaymentList findPaymentByStatus(QList<PaymentStateCode::CodeId> &states,
                                                  bool withOnlyCheck, qint32 userId) = 0;
    virtual FindedPaymentList findPaymentByStatus(QList<PaymentStateCode::CodeId> &states,
                                                  QDateTime from, QDateTime to, bool withOnlyCheck,
                                                  int userId, int limit) = 0;
    virtual FindedPaymentList findIntermediatePayment(QString providerId, QDate day) = 0;

    // Command queue.
    virtual bool setOldCommandToError() = 0;
    virtual bool addCommand(Command &command) = 0;
    virtual qint32 getCommandCount(QString whom) = 0;
    virtual Command getCommandByID(QString id) = 0;
    virtual bool getCommand(Command &command) = 0;
    virtual QList<Command> getNewCommandsFor(QString whom) = 0;
    virtual CommandState::StateId getCommandStateById(QString id) = 0;
    virtual void getCommandResultCodeById(QString id, RequestResultCode::CodeId &code,
                                          QString &text) = 0;
    virtual bool changeCommandState(QString id, CommandState::StateId state,
                                    RequestResultCode::CodeId code, QString report) = 0;
    virtual QString getCommandReport(QString id) = 0;

    // Number ranges.
    virtual bool providerFieldIsInRanges(QString providerId, QString fieldId) = 0;
    virtual RangeList findRangesByNumber(QString number, bool forActiveUser) = 0;
    virtual QStringList findProvidersByNumber(QString number, bool forActiveUser) = 0;

    // Updates from gateway answers.
    virtual bool updateBalance(int currencyId, qreal overdraft, qreal balance, qint32 userId) = 0;
    virtual bool updateOperator(QString dealerName, QString pointName, QString userName,
                                int currencyId, qreal overdraft, qreal balance, int userId) = 0;
    virtual bool updateRates(RateList &rates, qint32 userId) = 0;
    virtual bool updateRanges(RangeList &ranges) = 0;
    virtual bool updateProvider(ProviderList &providers, qint32 userId) = 0;
    virtual bool updateCommission(CommissionList &commissions, qint32 userId) = 0;
    virtual bool updateGroup(GroupList &groups) = 0;
    virtual bool updateMaxId(qlonglong maxId, qint32 userId) = 0;
    virtual bool updateLogos(const LogoList &logos) = 0;

    // Reports, cash box, fiscal records.
    virtual bool updateReport(const ReportProviderItemList &items) = 0;
    virtual ReportProviderItemList getReportInfo(QDate day) = 0;
    virtual qlonglong getMaxCashInOperationId() = 0;
    virtual qlonglong getMaxEncashmentId() = 0;
    virtual int registerCashIn(double amount, QString inspector, qlonglong serverId,
                               qint32 userId) = 0;
    virtual int registerEncashment(QString inspector, qlonglong serverEcId, qint32 userId) = 0;
    virtual double getAmountInCashBox() = 0;
    virtual Statistic getCurrentStatistic() = 0;
    virtual Statistic getStatistic(int ecId) = 0;
    virtual Encashment getEncashmentInfoForCurrentState(bool withStatistic) = 0;
    virtual Encashment getEncashmentInfo(int ecId, bool withStatistic) = 0;
    virtual CashRefillInfo getCashRefillInfo(int id) = 0;
    virtual void updateLastSyncedEncashment(int clientId, qlonglong serverId, int minPtId,
                                            int maxPtId) = 0;
    virtual bool getEncashmentForSync(Encashment &encashment) = 0;
    virtual bool updateEncashment(int ecId, qlonglong serverEcId) = 0;
    virtual void updateLastSyncedCashIn(int clientId, qlonglong serverId) = 0;
    virtual bool getCashInForSync(qint32 &userId, int &id, double &amount, QString &inspector) = 0;
    virtual bool updateCashIn(int id, qlonglong serverId) = 0;
    virtual bool addFiscalPayment(qlonglong paymentId, qint32 userId, qint32 sessionNumber,
                                  qint32 documentNumber) = 0;
    virtual bool getFiscalPayment(qlonglong paymentId, qint32 userId, qint32 &sessionNumber,
                                  qint32 &documentNumber) = 0;
    virtual bool refundPayment(Payment &payment) = 0;
    virtual FindedPaymentList getNotRegisteredPayments(QList<PaymentStatus> *statuses,
                                                       qint32 userId) = 0;
    virtual QList<CashOperation> getCashOperations(QDateTime from, QDateTime to) = 0;
    virtual bool isRepayed(qlonglong paymentId, qint32 userId) = 0;

    // Operators excluded from sending until the program ends.
    virtual void excludeUser(int userId) = 0;
    virtual bool isUserExcluded(int userId) = 0;

    // Payment state changes that belong together (one gateway answer, one operator's payments
    // before their request goes out): the changes made between the two calls are one
    // transaction. When one of them fails, or the commit does, none of them stays and the
    // commit returns false; outside such a group every change stands on its own.
    virtual bool beginPaymentChanges() = 0;
    virtual bool commitPaymentChanges() = 0;

    // A payment that will never be paid leaves the books: it is marked deleted with this result
    // and text, and the cash it moved goes back the other way in the same transaction.
    // cashReturned is what left the cash box for it (negative: what came back into it). False,
    // with nothing changed, for a payment not stored, deleted or refunded already, or whose cash
    // the box cannot give back.
    virtual bool deletePayment(qlonglong paymentId, PaymentResultCode::CodeId result,
                               QString errorText, qint32 userId, double &cashReturned) = 0;


    // The period search (findPaymentByStatus with a period) handed over in slices, so that a long
    // read leaves its reader's window answering between them: at most `limit` payments, in that
    // search's order, after the payment (afterId, afterUserId) that ended the previous slice; an
    // afterId of 0 starts with the newest.
    virtual FindedPaymentList findPaymentSlice(QList<PaymentStateCode::CodeId> &states, QDateTime from,
                                               QDateTime to, bool withOnlyCheck, int userId, int limit,
                                               qlonglong afterId, qint32 afterUserId) = 0;

    // The cash in the box, told apart from a box that could not be read: false, with amount 0,
    // when the ledger could not be read (getAmountInCashBox then gives 0 as well). Whoever decides
    // with the cash or shows it asks here.
    virtual bool readAmountInCashBox(double &amount) = 0;
    // An encashment of the amount the cash service accepted: that amount leaves the box, and what
    // came in or went out after it was reported stays. Results as registerEncashment's.
    virtual int registerEncashment(double amount, QString inspector, qlonglong serverEcId,
                                   qint32 userId) = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AbstractDb::SearchFields)
