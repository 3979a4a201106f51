#include "savefilequestion.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

SaveFileQuestion::Answerer &answerer()
{
    static SaveFileQuestion::Answerer replaced;
    return replaced;
}

// The first pattern's suffix of a filter such as "Table file (*.csv)": "csv".
QString filterSuffix(const QString &nameFilter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([^ )*]+)"));
    return pattern.match(nameFilter).captured(1);
}

} // namespace

QString SaveFileQuestion::ask(QWidget *parent, const QString &caption, const QString &filter)
{
    if (answerer())
        return answerer()(parent, caption, filter);
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets the one of the chosen type, before the dialog checks
    // whether it would replace a file.
    dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &chosen) { dialog.setDefaultSuffix(filterSuffix(chosen)); });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void SaveFileQuestion::setAnswerer(const Answerer &replacement)
{
    answerer() = replacement;
}
