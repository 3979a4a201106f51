/*
 * Builds a form from a map of SANE options and writes each finished edit back into its option
 * object. setOptions() makes a text field for an option without a value list and a combo box for
 * one with a list, and records the edit widget in m_editors under the option's number. The slots
 * find that number again from the signal's sender and look the option up in m_options. The map is
 * kept by pointer, so it and its options must stay alive while the window can be edited.
 */
#include "saneoptionsdialog.h"

#include "basesaneoption.h"
#include "comboboxfieldview.h"
#include "customcombobox.h"
#include "customscrollarea.h"
#include "lineeditfieldview.h"

#include <QEvent>
#include <QLineEdit>
#include <QScroller>
#include <QVBoxLayout>

SaneOptionsDialog::SaneOptionsDialog(QWidget* parent)
    : DialogWidget(parent)
{
    setObjectName(QStringLiteral("SaneOptionsDialog"));
}

SaneOptionsDialog::~SaneOptionsDialog() = default;

void SaneOptionsDialog::setOptions(QMap<int, BaseSaneOption*>* options)
{
    m_options = options;
    // Entries from an earlier call must go, or senderOption() would search widgets of the old
    // form.
    m_editors.clear();
    setLeftButtonVisible(false);
    setRightButtonVisible(false);
    setCloseButtonVisible(true);
    setButtonEnable(true);
    retranslate();
    setFixedWidth(800);

    auto* scroll = new CustomScrollArea;
    scroll->setObjectName(QStringLiteral("optionsScrollArea"));
    scroll->setWidgetResizable(true);
    QScroller::grabGesture(scroll->viewport(), QScroller::LeftMouseButtonGesture);
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("optionsFields"));
    fields->setFixedWidth(730);
    auto* layout = new QVBoxLayout(fields);
    layout->setContentsMargins(15, 25, 15, 25);
    layout->setSpacing(15);

    // QMap iterates by ascending key, so the fields appear in order of option number.
    for (auto it = options->cbegin(); it != options->cend(); ++it) {
        BaseSaneOption* option = it.value();
        QStringList values;
        for (int i = 0; i < option->getValuesListLength(); ++i)
            values << option->getValuesListStringAt(i);
        AbstractPaymentFieldView* field = nullptr;
        if (values.isEmpty()) {
            auto* view = new LineEditFieldView;
            view->lineEdit()->setText(option->getStringValue());
            // editingFinished comes on Return or loss of focus, so half-typed text is not checked
            // and replaced at every key.
            connect(view->lineEdit(), &QLineEdit::editingFinished, this, &SaneOptionsDialog::onLineEditTextEdited);
            m_editors.insert(it.key(), view->lineEdit());
            field = view;
        } else {
            auto* view = new ComboBoxFieldView;
            view->comboBox()->addItems(values);
            // A value outside the list, such as a Boolean word of 2, gets the placeholder, since a
            // selected row would show a value that is not in force.
            const int current = option->getValueListIndex();
            if (current >= 0)
                view->comboBox()->setCurrentIndex(current);
            else
                view->comboBox()->showPlaceholder();
            // Rows were added in list order, so the row activated passes is the index
            // changeValueListIndex() expects.
            connect(view->comboBox(), QOverload<int>::of(&QComboBox::activated), this, &SaneOptionsDialog::onComboBoxActivated);
            m_editors.insert(it.key(), view->comboBox());
            field = view;
        }
        field->setObjectName(QStringLiteral("option_") + option->name());
        field->setCaption(option->getCaption());
        field->setHint(QString(), option->getDecription());
        layout->addWidget(field);
    }
    // The stretch takes the spare height, so a few fields stay together at the top.
    layout->addStretch();
    scroll->setWidget(fields);
    setContentWidget(scroll, false);
}

// sender() is set only while a slot runs from a signal, so call this directly from a slot; -1
// means the sender is not one of the recorded editors.
int SaneOptionsDialog::senderOption() const
{
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        if (it.value() == sender())
            return it.key();
    }
    return -1;
}

void SaneOptionsDialog::onLineEditTextEdited()
{
    const int number = senderOption();
    auto* edit = qobject_cast<QLineEdit*>(sender());
    if (number < 0 || !edit || !m_options || !m_options->contains(number))
        return;
    BaseSaneOption* option = m_options->value(number);
    // Showing the value in force must not count as a new edit.
    disconnect(edit, nullptr, this, nullptr);
    // A refused text leaves the option unchanged and setText() puts the value in force back: with
    // a range of 50..600 and step 25, typing 60 brings back the earlier number.
    option->checkStringValue(edit->text());
    edit->setText(option->getStringValue());
    // The disconnect above drops every connection from this edit to the dialog, so one added in
    // setOptions() must be restored here too.
    connect(edit, &QLineEdit::editingFinished, this, &SaneOptionsDialog::onLineEditTextEdited);
}

void SaneOptionsDialog::onComboBoxActivated(int row)
{
    const int number = senderOption();
    if (number >= 0 && m_options && m_options->contains(number))
        m_options->value(number)->changeValueListIndex(row);
}

void SaneOptionsDialog::retranslate()
{
    setButtonText(tr("OK"));
    setTitle(tr("Scanning settings"));
}

void SaneOptionsDialog::changeEvent(QEvent* event)
{
    // Title and button text are first set in setOptions(), so there is nothing to renew before it.
    if (event->type() == QEvent::LanguageChange && m_options)
        retranslate();
    DialogWidget::changeEvent(event);
}
