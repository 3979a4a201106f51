// One request to the cash service and, once answered, its result. The cash client numbers, sends
// and answers it (CashCommands); its sender owns it and may delete it inside complete().
#pragma once

#include "deskwindow_global.h"

#include "command.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <initializer_list>

class DESKWINDOW_EXPORT AbstractCashRequest : public QObject
{
    Q_OBJECT
public:
    explicit AbstractCashRequest(QObject *parent = nullptr);
    ~AbstractCashRequest() override;

    // The request's element, created in doc and not yet attached.
    virtual QDomElement getParamsXml(QDomDocument &doc) = 0;
    // Reads the reply's result element; false only when the node is not the expected element.
    virtual bool parseReply(QDomNode &node) = 0;

    // Attribute names of the request element in the order they go on the wire (the DOM keeps none).
    virtual QStringList attributeOrder() const { return QStringList(); }

    Command &command() { return m_command; }
    const Command &command() const { return m_command; }

signals:
    void complete(bool isSuccess);

protected:
    // Reads the named child elements of node as 32-bit integers (0 for what is missing or no
    // number; the later of two wins). False when node is not the element called resultName.
    static bool readResult(const QDomNode &node, const QString &resultName,
                           std::initializer_list<QPair<const char *, qint32 *>> values);
    static QString amountText(double amount);
    static QString dateText(const QDateTime &dateTime);

private:
    Command m_command;
};
