// What builds one database: its name (plain or versioned, "1.0.0.6_base") and its statements.
#pragma once

#include <QString>
#include <QStringList>

namespace DatabaseTools {

struct DatabaseCreateRule
{
    QString name;
    QStringList ddlSteps;
    QStringList dmlSteps;
};

} // namespace DatabaseTools
