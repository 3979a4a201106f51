// Fuzzes the reply envelope and every result reader: the first byte picks the command type,
// the rest is the reply text (UTF-8). Readers that no command type selects are fed the first
// element inside the root directly. Dumps are taken too, since they walk what was read.
#include "commandtype.h"
#include "getpaymentsresult.h"
#include "operatorresult.h"
#include "providersresult.h"
#include "reportresult.h"
#include "requestresult.h"
#include "response.h"
#include "safexml.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

AbstractResponseResult *unselectedReader(int choice)
{
    switch (choice) {
    case 0: return new ProvidersResult;
    case 1: return new GetPaymentsResult;
    case 2: return new ReportResult;
    default: return new OperatorResult;
    }
}

void readDirectly(int choice, const QString &xml)
{
    QDomDocument doc;
    if (!SafeXml::parse(xml, doc))
        return;
    const QDomElement root = doc.documentElement();
    const QDomElement element = root.firstChildElement().isNull() ? root : root.firstChildElement();
    std::unique_ptr<AbstractResponseResult> reader(unselectedReader(choice));
    reader->init(element);
    reader->print(QStringLiteral(">"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The catalogue readers let the event loop run; give them one.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int selector = data[0] % 34;
    const QString xml = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), int(size - 1));
    if (selector >= 30) {
        readDirectly(selector - 30, xml);
        return 0;
    }
    // Types 0 to 29: every type with a result class and several without one.
    Response response;
    response.init(static_cast<CommandType::TypeId>(selector), xml);
    response.print(QStringLiteral(">"));

    RequestResult result;
    result.initFromReply(xml);
    result.print(QString());
    return 0;
}
