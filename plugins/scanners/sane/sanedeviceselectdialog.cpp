/*
 * Shows a list of scanners and reports the user's pick through a pointer. setDevices() builds the
 * content, keeps the pointer and preselects the caller's row. From then on each pick overwrites
 * the caller's int, and the earlier value is not kept.
 */
#include "sanedeviceselectdialog.h"

#include "comboboxfieldview.h"
#include "customcombobox.h"

#include <QEvent>
#include <QVBoxLayout>

SaneDeviceSelectDialog::SaneDeviceSelectDialog(QWidget* parent)
    : DialogWidget(parent)
{
    setObjectName(QStringLiteral("SaneDeviceSelectDialog"));
}

SaneDeviceSelectDialog::~SaneDeviceSelectDialog() = default;

void SaneDeviceSelectDialog::setDevices(QList<const SANE_Device*>& devices, int* index)
{
    m_index = index;
    setLeftButtonVisible(false);
    setRightButtonVisible(false);
    setCloseButtonVisible(true);
    setButtonEnable(true);
    setFixedWidth(800);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(15, 25, 15, 25);
    layout->setSpacing(15);
    m_field = new ComboBoxFieldView;
    m_field->setObjectName(QStringLiteral("selectScanner"));
    // A device without a model text still gets its row, so that a row number equals the index in
    // devices.
    for (const SANE_Device* device : devices)
        m_field->comboBox()->addItem(QString::fromUtf8(device->model ? device->model : ""));
    // An index outside the list is not applied, and the caller's value stays as it is until the
    // user picks a row.
    if (index && *index >= 0 && *index < devices.size())
        m_field->comboBox()->setCurrentIndex(*index);
    // QComboBox emits activated for the user's choice only, so the preselection above writes
    // nothing back.
    connect(m_field->comboBox(), QOverload<int>::of(&QComboBox::activated), this, &SaneDeviceSelectDialog::onComboBoxActivated);
    layout->addWidget(m_field);
    retranslate();
    setContentWidget(content, false);
}

void SaneDeviceSelectDialog::onComboBoxActivated(int row)
{
    if (m_index)
        *m_index = row;
}

void SaneDeviceSelectDialog::retranslate()
{
    setButtonText(tr("Select"));
    setTitle(tr("Scanners"));
    if (m_field)
        m_field->setCaption(tr("Select scanner"));
}

void SaneDeviceSelectDialog::changeEvent(QEvent* event)
{
    // Before setDevices() there is no field and no text set, so a language change has nothing to
    // redo.
    if (event->type() == QEvent::LanguageChange && m_field)
        retranslate();
    DialogWidget::changeEvent(event);
}
