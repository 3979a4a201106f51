// The scanner choice window: one combo box of the devices' model texts; a choice is written into
// the caller's index at once.
#pragma once

#include "dialogwidget.h"

#include <QList>

#include <sane/sane.h>

class SaneDeviceSelectDialog : public DialogWidget
{
    Q_OBJECT

public:
    explicit SaneDeviceSelectDialog(QWidget* parent = nullptr);
    ~SaneDeviceSelectDialog() override;

    // The index is not owned and must outlive the window. The field view is "selectScanner".
    void setDevices(QList<const SANE_Device*>& devices, int* index);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onComboBoxActivated(int row);

private:
    void retranslate();

    int* m_index = nullptr;
    class ComboBoxFieldView* m_field = nullptr;
};
