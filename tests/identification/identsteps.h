// What the identification tests do on the forms: wait for a form by object name, press its buttons
// and type into its editors as an operator would.
#pragma once

#include "schemehost.h"

#include <QString>

class PaymentFieldListView;

namespace IdentSteps {

// Processes events until the host shows the form of that object name.
bool waitForForm(SchemeHost &host, const QString &name, int timeoutMs = 30000);
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000);
// Clicks a visible, enabled button of the shown form; false when there is none.
bool click(SchemeHost &host, const QString &button);
bool buttonShown(SchemeHost &host, const QString &button);
bool buttonEnabled(SchemeHost &host, const QString &button);
PaymentFieldListView *fieldView(SchemeHost &host, const QString &objectName);
// Types the text into the editor of the field, as keys.
bool type(SchemeHost &host, const QString &view, const QString &field, const QString &text);
QString value(SchemeHost &host, const QString &view, const QString &field);
QString text(SchemeHost &host);

} // namespace IdentSteps
