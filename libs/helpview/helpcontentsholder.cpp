#include "helpcontentsholder.h"

#include <QVBoxLayout>

HelpContentsHolder::HelpContentsHolder(QWidget *contents, QWidget *parent)
    : QWidget(parent)
    , m_contents(contents)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(contents);
}

HelpContentsHolder::~HelpContentsHolder()
{
    // Before QWidget deletes the children; a tree already taken to a newer window stays there.
    if (m_contents && m_contents->parentWidget() == this)
        m_contents->setParent(nullptr);
}
