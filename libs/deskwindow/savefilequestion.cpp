#include "savefilequestion.h"

#include <QFileDialog>

namespace {

SaveFileQuestion::Answerer &answerer()
{
    static SaveFileQuestion::Answerer replaced;
    return replaced;
}

} // namespace

QString SaveFileQuestion::ask(QWidget *parent, const QString &caption, const QString &filter)
{
    if (answerer())
        return answerer()(parent, caption, filter);
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

void SaveFileQuestion::setAnswerer(const Answerer &replacement)
{
    answerer() = replacement;
}
