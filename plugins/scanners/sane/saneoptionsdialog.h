// The scan settings window: one field per option of the driver's map, a combo box where the option
// has allowed values and a line edit where it is entered freely. Edits change only the option
// objects; the driver writes them to the device once the window closes accepted.
#pragma once

#include "dialogwidget.h"

#include <QMap>

class BaseSaneOption;

class SaneOptionsDialog : public DialogWidget
{
    Q_OBJECT

public:
    explicit SaneOptionsDialog(QWidget* parent = nullptr);
    ~SaneOptionsDialog() override;

    // Not owned; must outlive the window. Field views are named "option_<option name>".
    void setOptions(QMap<int, BaseSaneOption*>* options);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onLineEditTextEdited();
    void onComboBoxActivated(int row);

private:
    void retranslate();
    // The option number of the editor that sent the signal, -1 when none.
    int senderOption() const;

    QMap<int, BaseSaneOption*>* m_options = nullptr;
    QMap<int, QWidget*> m_editors;
};
