// The SQLite store behind AbstractDb: four named connections ("users", "command", "base",
// "static") to files made by the database upgrader, operators, the provider catalogue with its
// cache for the active operator, and the gateway command queue. The store creates no tables.
#pragma once

#include "abstractdb.h"
#include "ledgerrow.h"
#include "secretbox.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QSet>
#include <QSharedPointer>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

class SQLiteWrk : public AbstractDb
{
public:
    explicit SQLiteWrk(QObject *parent = nullptr);
    ~SQLiteWrk() override;

    bool connectDB(const QString &folder) override;
    void disconnectDB() override;
    QString getVersion() override;
    QStringList getTables() const override;

    void setUserPrivateKey(QString keyPath, qint32 userId) override;
    bool truncateTable(const QString &table, const QString &connection) override;
    bool addNewUser(const UserInfo &user) override;
    bool deleteUser(qint32 userId) override;
    qint32 getActiveUserId() override;
    int getActiveUserCurrencyId() override;
    bool getActiveUser(UserInfo &user) override;
    bool setActiveUser(qint32 userId) override;
    bool getUserInfo(const QString &hash, UserInfo &user) override;
    bool getUserInfo(qint32 userId, UserInfo &user) override;
    bool getRegistredUsers(QStringList &logins, QStringList &keys) override;
    bool getRegisteredUserIds(QStringList &ids) override;
    void getBalance(qreal &balance, qreal &overdraft) override;

    GroupList getGroupsById(QList<int> ids) override;
    GroupList getGroup(QStringList schemes, qint32 userId) override;
    GroupList getGroupsForProvider(QString providerId) override;
    Commission getCommissionById(QString providerId, qint32 userId) override;
    CommissionList getCommission(qint32 userId) override;
    void getRate(QString providerId, Rate &rate, qint32 userId) override;

    AttributeList getAttributesById(qlonglong paymentId, qint32 userId) override;

    QStringList getProviderPaymentSchemas(const QString &providerId) override;
    QStringList getProviderPaymentSchemas(qlonglong paymentId) override;
    ProviderTagList getProviderTags(const QString &providerId) override;
    Provider getProvider(const QString &providerId, qint32 userId) override;
    ProviderList getProviderList(qint32 userId) override;
    QMap<QString, int> getProvidersCurrencyId(QStringList providerIds) override;
    ProviderList getSmallProviderList(qint32 groupId, QStringList *schemes, qint32 userId) override;
    ProviderList getProviderByGroup(qint32 groupId, qint32 userId) override;
    ProviderList getProviderByScheme(QStringList const &schemes, int userId) override;
    QStringList getProviderIdsByScheme(const QStringList &schemes, qint32 userId) override;
    ProviderList getFavoriteProvider(QStringList excludedSchemes, qint32 userId) override;

    QString getFieldVariantValue(const QString &providerId, const QString &fieldName,
                                 const QString &key) override;
    QString getFieldVariantValue(const QString &providerId, const QString &key) override;
    QString getFieldVariantValue(const QString &key) override;

    qlonglong getMaxId(int userId) override;

    LogoList getLogos(int userId) override;
    LogoList getLogos(const QStringList &providerIds) override;
    LogoList getLogos(QList<int> groupIds) override;

    qlonglong addPayment(Provider provider, FieldShortInfoList fields, qreal sum, qreal commission,
                         qint32 userId, bool raisePriority, PaymentStateCode::CodeId state,
                         PaymentResultCode::CodeId result, bool onlyCheck, QString comment,
                         qlonglong parentPaymentId, qint32 parentUserId) override;
    qlonglong addPayment(Payment &payment) override;
    Payment getPayment(long long paymentId, int userId) override;
    int getPayment(Payment &payment, int userId) override;
    qint32 getPayments(QList<Payment> &payments, int limit, qint32 userId) override;
    qint32 getPaymentsCount(qint32 userId) override;
    QString paymentErrorMessage(qlonglong paymentId, qint32 userId) override;
    QDateTime paymentPostDate(qlonglong paymentId, qint32 userId) override;
    bool setPaymentComment(qlonglong paymentId, const QString &comment, qint32 userId) override;
    PaymentStateCode::CodeId getPaymentState(qlonglong paymentId, qint32 userId) override;
    bool changePaymentState(qlonglong paymentId, PaymentStateCode::CodeId state,
                            PaymentResultCode::CodeId result, QString errorText,
                            qint32 userId) override;
    bool changePaymentState(qlonglong paymentId, qlonglong serverPaymentId,
                            AttributeList &attributes, PaymentResultCode::CodeId result,
                            PaymentStateCode::CodeId state, QString errorText, bool fatal,
                            qint32 userId) override;
    bool processPaymentStatuses(QList<PaymentStatus> *statuses, qint32 userId) override;
    bool resetPayments(QList<long long int> paymentIds, qint32 userId) override;
    bool resetOnlyCheck(qlonglong paymentId, qint32 userId) override;
    bool addFindedPayments(QList<FindedPayment> &payments) override;
    FindedPayment findPaymentById(qlonglong paymentId, qint32 userId) override;
    FindedPaymentList findPayment(QString text, AbstractDb::SearchFields fields,
                                  qint32 userId) override;
    FindedPaymentList findPaymentByStatus(QList<PaymentStateCode::CodeId> &states,
                                          bool withOnlyCheck, qint32 userId) override;
    FindedPaymentList findPaymentByStatus(QList<PaymentStateCode::CodeId> &states, QDateTime from,
                                          QDateTime to, bool withOnlyCheck, int userId,
                                          int limit) override;
    FindedPaymentList findIntermediatePayment(QString providerId, QDate day) override;

    bool setOldCommandToError() override;
    bool addCommand(Command &command) override;
    qint32 getCommandCount(QString whom) override;
    Command getCommandByID(QString id) override;
    bool getCommand(Command &command) override;
    QList<Command> getNewCommandsFor(QString whom) override;
    CommandState::StateId getCommandStateById(QString id) override;
    void getCommandResultCodeById(QString id, RequestResultCode::CodeId &code,
                                  QString &text) override;
    bool changeCommandState(QString id, CommandState::StateId state,
                            RequestResultCode::CodeId code, QString report) override;
    QString getCommandReport(QString id) override;

    bool providerFieldIsInRanges(QString providerId, QString fieldId) override;
    RangeList findRangesByNumber(QString number, bool forActiveUser) override;
    QStringList findProvidersByNumber(QString number, bool forActiveUser) override;

    bool updateBalance(int currencyId, qreal overdraft, qreal balance, qint32 userId) override;
    bool updateOperator(QString dealerName, QString pointName, QString userName, int currencyId,
                        qreal overdraft, qreal balance, int userId) override;
    bool updateRates(RateList &rates, qint32 userId) override;
    bool updateRanges(RangeList &ranges) override;
    bool updateProvider(ProviderList &providers, qint32 userId) override;
    bool updateCommission(CommissionList &commissions, qint32 userId) override;
    bool updateGroup(GroupList &groups) override;
    bool updateMaxId(qlonglong maxId, qint32 userId) override;
    bool updateLogos(const LogoList &logos) override;

    bool updateReport(const ReportProviderItemList &items) override;
    ReportProviderItemList getReportInfo(QDate day) override;
    qlonglong getMaxCashInOperationId() override;
    qlonglong getMaxEncashmentId() override;
    int registerCashIn(double amount, QString inspector, qlonglong serverId,
                       qint32 userId) override;
    int registerEncashment(QString inspector, qlonglong serverEcId, qint32 userId) override;
    double getAmountInCashBox() override;
    Statistic getCurrentStatistic() override;
    Statistic getStatistic(int ecId) override;
    Encashment getEncashmentInfoForCurrentState(bool withStatistic) override;
    Encashment getEncashmentInfo(int ecId, bool withStatistic) override;
    CashRefillInfo getCashRefillInfo(int id) override;
    void updateLastSyncedEncashment(int clientId, qlonglong serverId, int minPtId,
                                    int maxPtId) override;
    bool getEncashmentForSync(Encashment &encashment) override;
    bool updateEncashment(int ecId, qlonglong serverEcId) override;
    void updateLastSyncedCashIn(int clientId, qlonglong serverId) override;
    bool getCashInForSync(qint32 &userId, int &id, double &amount, QString &inspector) override;
    bool updateCashIn(int id, qlonglong serverId) override;
    bool addFiscalPayment(qlonglong paymentId, qint32 userId, qint32 sessionNumber,
                          qint32 documentNumber) override;
    bool getFiscalPayment(qlonglong paymentId, qint32 userId, qint32 &sessionNumber,
                          qint32 &documentNumber) override;
    bool refundPayment(Payment &payment) override;
    FindedPaymentList getNotRegisteredPayments(QList<PaymentStatus> *statuses,
                                               qint32 userId) override;
    QList<CashOperation> getCashOperations(QDateTime from, QDateTime to) override;
    bool isRepayed(qlonglong paymentId, qint32 userId) override;

    void excludeUser(int userId) override;
    bool isUserExcluded(int userId) override;

    bool beginPaymentChanges() override;
    bool commitPaymentChanges() override;

    bool deletePayment(qlonglong paymentId, PaymentResultCode::CodeId result, QString errorText,
                       qint32 userId, double &cashReturned) override;
    FindedPaymentList findPaymentSlice(QList<PaymentStateCode::CodeId> &states, QDateTime from, QDateTime to,
                                       bool withOnlyCheck, int userId, int limit, qlonglong afterId,
                                       qint32 afterUserId) override;
    bool readAmountInCashBox(double &amount) override;
    int registerEncashment(double amount, QString inspector, qlonglong serverEcId,
                           qint32 userId) override;

    // Internal operations, not part of AbstractDb.
    bool createAndOpenConnection(QString const &folder, QString const &name, QString &error);
    void closeAndRemoveConnection(QString const &name);
    bool deleteOldCommand(int days);

    // Where the key of the operators' secrets lives for a database folder: beside the folder,
    // so that backups of the database files never carry it.
    static QString secretKeyPath(const QString &folder);

    // Payment half: internal operations, not part of AbstractDb.
    FindedPayment parsePaymentQuery(QSqlQuery &query);
    void readRows(QSqlQuery &query, FindedPaymentList &payments);
    QString sqlPaymentForCheck(const QString &alias);
    QString sqlPaymentForPay(const QString &alias);
    QString sqlPaymentForStatus(const QString &alias);
    bool ResetTransitionalStatuses(int minutes);
    // The condition's named placeholders take their values from `values`.
    FindedPaymentList findPaymentsByCondition(qint32 userId, QString condition, qint32 limit,
                                              const QVariantMap &values = QVariantMap());
    qlonglong registerCashOperation(double amount, bool toBox, qlonglong ptId, int operationId,
                                    int encId, qint32 userId);
    void registerPaymentOperation(qlonglong ptId, double sum, QString providerId,
                                  QList<FieldShortInfo> fields, qint32 userId);
    Statistic getStatisticForOperations(qlonglong first, qlonglong last, bool leaveLastOut);
    void fillAmountsForEncashment(Encashment &encashment);
    // Column and table are the store's own names; the condition's values go in bound.
    qlonglong getMaxIdForTable(const QString &column, const QString &table,
                               const QString &connection, const QString &condition,
                               const QVariantList &values = QVariantList());

private:
    struct Prefetch;
    // Reads the rows of the catalogue tables that have no index on the provider id (fields,
    // variants, schemes, tags) for a whole list of providers at once, while `readList` runs: one
    // pass over each table instead of one per provider.
    ProviderList readList(const QStringList &ids, qint32 userId);
    QSharedPointer<Prefetch> prefetch(const QStringList &ids, qint32 userId);
    bool prefetchProviders(Prefetch &rows, const QStringList &ids, qint32 userId);

    // -1 becomes the cached active id; `anyNegative` widens that to every negative id.
    qint32 resolveUser(qint32 userId, bool anyNegative = false) const;
    // `where` is the signature of the operation on whose behalf they log.
    Provider readProvider(const QString &providerId, qint32 userId, bool &complete,
                          const char *where);
    bool readProviderFields(Provider &provider, const char *where);
    bool readProviderHead(const QString &providerId, qint32 userId, Provider &provider, const char *where);
    bool prefetchedHead(const Prefetch &rows, const QString &providerId, Provider &provider, const char *where);
    // Parent ids of the groups, by group id, in relation order (QMultiMap lists them reversed).
    QMultiMap<int, int> parentGroups(const GroupList &groups);
    bool sealSecret(const QString &plain, const QString &column, QString &stored);
    QString openSecret(const QString &stored, const QString &column, qint32 userId);

    // Payment half.
    int userCurrency(qint32 userId);
    bool insertRepay(qlonglong ptId, qint32 userId, qlonglong parentPtId, qint32 parentUserId);
    void raiseProviderPriority(const QString &providerId, qint32 userId);
    bool refundInTransaction(Payment &payment);
    QVariant paymentColumn(const QString &column, qlonglong paymentId, qint32 userId,
                           const QString &errorPrefix);
    int bookCheckedPayment(qlonglong paymentId, qint32 userId);
    // The cash a payment's own ledger rows moved: in minus out, in cents.
    bool paymentCash(qlonglong paymentId, qint32 userId, qint64 &cents);
    // The ledger row itself, with the balance it leaves; the new ledger id or -1.
    qlonglong insertCashRow(double amount, bool toBox, qlonglong ptId, int operationId, int encId,
                            qint32 userId, double balance);
    bool moneyGivenBack(const FindedPayment &payment, bool &givenBack);
    qlonglong bookPaymentOperation(qlonglong ptId, double sum, const QString &providerId,
                                   const QList<FieldShortInfo> &fields, qint32 userId);
    bool updateFindedPayment(const FindedPayment &record);
    bool insertFindedPayment(FindedPayment record);
    void ensurePaymentIndexes();
    QString userCondition(qint32 userId, bool withExcluded, QVariantMap &values,
                          bool byState = false) const;
    Payment sendPayment(const QSqlQuery &query, int limit, QHash<QString, bool> &currencies);
    bool sentInProviderCurrency(const QString &providerId, int limit);
    bool hashAccepted(qlonglong ptId, qint32 userId, bool accepted);
    // A statement of the payment connection that runs for every payment of a send loop or an
    // answer, or on every main tick, prepared once while the connection lives (forward only).
    // The caller binds every value, runs it and finishes it (a statement left open would keep
    // its read lock).
    QSqlQuery preparedPaymentQuery(const QString &statement);
    void forgetPreparedQueries();
    // False when the write must not run: its group has already failed. A failed write inside
    // a group undoes the whole group.
    bool paymentChangeAllowed();
    void failPaymentChanges();
    FindedPaymentList loadPayments(QSqlQuery &query);
    static bool matchesSearch(const FindedPayment &payment, const QString &text);
    void markTransferOperations(QList<CashOperation> &operations, const QVariantList &period);
    // The money-transfer providers of the logged-in operator, which make a ledger row's payment a
    // transfer sent or paid out.
    struct TransferProviders
    {
        QStringList sends;
        QStringList payouts;
        // None for a row whose payment the store no longer holds (NULL provider).
        LedgerRow::Payment kindOf(const QVariant &providerId) const;
    };
    TransferProviders transferProviders();
    // The fee collected in a range of ledger ids: of the payments whose money a row of the range
    // took in, those whose money (or a repetition's) no row of the range gave back. False when a
    // statement failed.
    bool collectedFee(qlonglong first, qlonglong last, double &fee);

    QString m_usersConnection;
    QString m_commandConnection;
    QString m_baseConnection;
    QString m_staticConnection;
    QStringList m_tables;
    int m_activeUserId;
    QMap<QString, Provider> m_providerCache;
    QList<int> m_excludedUsers;
    SecretBox m_secrets;
    QSharedPointer<Prefetch> m_prefetch;
    // Payment half: payments already reported as failing their hash, the file indexed for sending.
    QSet<QString> m_hashFailures;
    QString m_indexedDatabase;
    QHash<QString, QSqlQuery> m_preparedQueries;
    // The group of payment state changes under way (beginPaymentChanges).
    enum class ChangeGroup { None, Open, Failed };
    ChangeGroup m_changeGroup = ChangeGroup::None;
};
