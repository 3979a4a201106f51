/*
 * Builds the empty "disposablecode" element and its signed text, which starts with a capital.
 */
#include "disposablecodecommand.h"

QDomElement DisposableCodeCommand::getXML(QDomDocument &doc)
{
    return doc.createElement(QStringLiteral("disposablecode"));
}

QString DisposableCodeCommand::getSign()
{
    return QStringLiteral("Disposablecode");
}
