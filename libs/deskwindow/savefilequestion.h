// The question for a file to save to, asked by the report export and the support bundle. In the
// program it is the desktop's save-file dialog; tests put their own answer in its place.
#pragma once

#include "deskwindow_global.h"

#include <QString>

#include <functional>

class QWidget;

class DESKWINDOW_EXPORT SaveFileQuestion
{
public:
    using Answerer = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;

    // The chosen path; empty when the operator cancelled.
    static QString ask(QWidget *parent, const QString &caption, const QString &filter);
    // An empty answerer brings the dialog back.
    static void setAnswerer(const Answerer &answerer);
};
