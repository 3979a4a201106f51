// Which rows move from an old database into a table of a new one: the SELECT runs on the source,
// its result columns name the destination columns.
#pragma once

#include <QString>

namespace DatabaseTools {

struct TransferRule
{
    QString source;
    QString destination;
    QString destinationTable;
    QString query;
};

} // namespace DatabaseTools
