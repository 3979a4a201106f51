// The first visible top-level widget of a type, or the first such child of a visible top-level
// widget: how the in-process sign-in tests and benchmark find the windows of the chain.
#pragma once

#include <QApplication>
#include <QWidget>

template <typename T>
T *shown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (auto *found = qobject_cast<T *>(widget))
            return found;
        if (auto *found = widget->findChild<T *>())
            return found;
    }
    return nullptr;
}
