/* "win8": the flat skin. White framed windows under a blue title bar, a dark main window. Each rule
   names the objects it styles, and a rule that gives a text colour gives the ground it is read on
   (or says which ground it relies on). The help window's rules exist in the standard edition only:
   the partner build drops the block between the two help window markers. */

/* Every widget: the font, and the text of the light grounds (the framed windows, fields, lists). */
QWidget {
    font-family: "Open Sans";
    font-size: 14px;
    color: rgb(51, 51, 51);
    selection-color: white;
    selection-background-color: rgb(43, 87, 151);
}

QToolTip {
    background-color: white;
    color: rgb(51, 51, 51);
    border: 1px solid rgb(43, 87, 151);
    padding: 4px;
}

/* Framed windows */
#BaseWidget {
    background-color: white;
    border: 2px solid rgb(43, 87, 151);
}

#DialogHeader {
    background-color: rgb(43, 87, 151);
    min-height: 48px;
}

#DialogHeader #labelTitle {
    color: white;
    font-size: 20px;
    padding-left: 14px;
}

#DialogContent {
    background-color: white;
    padding: 14px;
}

/* The frame's own buttons, by name: white on green or on dark grey. */
#BaseWidget #pushButton,
#BaseWidget #pushButtonLeft,
#BaseWidget #pushButtonRight,
#BaseWidget #pushButtonSecond {
    min-height: 38px;
    min-width: 130px;
    padding: 0 18px;
    border: 2px solid transparent;
    color: white;
    font-size: 15px;
}

#BaseWidget #pushButton {
    background-color: rgb(0, 128, 0);
}

#BaseWidget #pushButton:hover {
    border: 2px solid rgb(0, 80, 0);
}

#BaseWidget #pushButton:disabled {
    background-color: rgb(170, 210, 170);
}

#BaseWidget #pushButtonLeft,
#BaseWidget #pushButtonRight,
#BaseWidget #pushButtonSecond {
    background-color: rgb(78, 78, 78);
}

#BaseWidget #pushButtonLeft:hover,
#BaseWidget #pushButtonRight:hover,
#BaseWidget #pushButtonSecond:hover {
    border: 2px solid rgb(30, 30, 30);
}

#BaseWidget #pushButtonClose {
    background-color: transparent;
    color: rgb(51, 51, 51);
    border: none;
    min-width: 38px;
    max-width: 38px;
    font-size: 20px;
}

#BaseWidget #pushButtonClose:hover {
    background-color: rgb(185, 29, 71);
    color: white;
}

/* Page buttons of the cash box and the settings: dark on light grey, white on blue when chosen. */
#CashBoxHeader #bBalance, #CashBoxHeader #bCashState, #CashBoxHeader #bAddMoney, #CashBoxHeader #bEncashment,
#settingsHeader #personalButton, #settingsHeader #printerButton, #settingsHeader #networkButton,
#settingsHeader #feedbackButton {
    background-color: rgb(235, 235, 235);
    color: rgb(51, 51, 51);
    border: 2px solid transparent;
    padding: 6px 10px;
}

#CashBoxHeader #bBalance:hover, #CashBoxHeader #bCashState:hover, #CashBoxHeader #bAddMoney:hover,
#CashBoxHeader #bEncashment:hover, #settingsHeader #personalButton:hover, #settingsHeader #printerButton:hover,
#settingsHeader #networkButton:hover, #settingsHeader #feedbackButton:hover {
    border: 2px solid rgb(43, 87, 151);
}

#CashBoxHeader #bBalance:checked, #CashBoxHeader #bCashState:checked, #CashBoxHeader #bAddMoney:checked,
#CashBoxHeader #bEncashment:checked, #settingsHeader #personalButton:checked,
#settingsHeader #printerButton:checked, #settingsHeader #networkButton:checked,
#settingsHeader #feedbackButton:checked {
    background-color: rgb(43, 87, 151);
    color: white;
}

/* Payment forms: on the frame's white, the header's pale blue and the calculator's light grey. */
#PaymentHeader {
    background-color: rgb(239, 244, 255);
    padding: 8px;
}

#FieldView QLineEdit#input,
#FieldView QComboBox#input {
    min-height: 32px;
    border: 2px solid rgb(200, 200, 200);
    padding: 0 6px;
    background-color: white;
    color: rgb(51, 51, 51);
}

#FieldView QLineEdit#input:focus,
#FieldView QComboBox#input:focus {
    border: 2px solid rgb(43, 87, 151);
}

/* Data in a field that cannot be changed now is still read: dark on light grey. */
#FieldView QLineEdit#input:disabled,
#FieldView QComboBox#input:disabled {
    background-color: rgb(240, 240, 240);
    color: rgb(51, 51, 51);
}

#FieldView #labelDescription {
    color: rgb(95, 95, 95);
}

#FieldView #labelError {
    color: rgb(200, 16, 46);
}

/* A payment's status (its details) in its group's colour, darkened until it reads on the white. */
#FieldView[paymentStatus="inProcess"] QLabel#input { color: rgb(170, 103, 0); }
#FieldView[paymentStatus="inError"] QLabel#input { color: rgb(232, 21, 76); }
#FieldView[paymentStatus="passed"] QLabel#input { color: rgb(42, 135, 66); }
#FieldView[paymentStatus="refunded"] QLabel#input { color: rgb(39, 119, 207); }

#CommissionCalculatorView {
    background-color: rgb(245, 245, 245);
}

#CommissionCalculatorView #labelRange {
    color: rgb(95, 95, 95);
}

#CommissionCalculatorView #labelRange[outside="true"] {
    color: rgb(200, 16, 46);
}

/* Main window: a dark ground; what is read on it is light. */
#DeskWindow {
    background-color: rgb(29, 29, 29);
}

#DeskWindow #labelPayment,
#DeskWindow #PaymentStatusesWidget #labelPayments {
    color: white;
}

/* The report buttons stand on the dark ground too: their icons in light grey. */
#DeskWindow #paymentReport {
    qproperty-icon: url(:/light/payreport.png);
}

#DeskWindow #cashReport {
    qproperty-icon: url(:/light/cashreport.png);
}

/* The six main buttons, by name: white on a colour of each its own, grey while disabled. */
#DeskWindow #toolButtonBankTransfer { background-color: rgb(43, 87, 151); color: white; border: none; margin: 4px; }
#DeskWindow #toolButtonPayments { background-color: rgb(0, 128, 0); color: white; border: none; margin: 4px; }
#DeskWindow #toolButtonSendMoney { background-color: rgb(160, 96, 0); color: white; border: none; margin: 4px; }
#DeskWindow #toolButtonReceiveMoney { background-color: rgb(126, 56, 120); color: white; border: none; margin: 4px; }
#DeskWindow #toolButtonMoneyToCard { background-color: rgb(0, 128, 127); color: white; border: none; margin: 4px; }
#DeskWindow #toolButtonIdentification { background-color: rgb(185, 29, 71); color: white; border: none; margin: 4px; }

#DeskWindow #toolButtonBankTransfer:disabled,
#DeskWindow #toolButtonPayments:disabled,
#DeskWindow #toolButtonSendMoney:disabled,
#DeskWindow #toolButtonReceiveMoney:disabled,
#DeskWindow #toolButtonMoneyToCard:disabled,
#DeskWindow #toolButtonIdentification:disabled {
    background-color: rgb(96, 96, 96);
    color: rgb(170, 170, 170);
}

/* Provider tiles of the catalogue and the favourites: white on blue. The badge stands out over the
   tile's edge and carries the blue itself. */
#ProviderWidget #widgetFrame,
#ProviderWidget #labelComission {
    background-color: rgb(0, 99, 177);
}

#ProviderWidget #widgetFrame:hover {
    background-color: rgb(43, 87, 151);
}

#ProviderWidget #labelText,
#ProviderWidget #labelComission {
    color: white;
}

/* Group tabs: the names stay white; the tab darkens the band behind them. */
#GroupWidget #labelName {
    color: white;
}

/* The balance strip opens onto the white it paints, where its green amounts read. */
#BalanceWidget #labelAvailable,
#BalanceWidget #labelCashBox {
    color: rgb(51, 51, 51);
}

/* The payment status panel: the tiles paint their own light ground. */
#PaymentStatusWidget #labelName,
#PaymentStatusWidget #labelSum,
#PaymentStatusWidget #labelInfo {
    color: rgb(40, 40, 40);
}

/* The filters: a light tab bar. Black, orange and red names, the last two darkened until they read
   on the bar's grey; the chosen filter opens onto white under a blue line, its mark below. */
#PaymentStatusesWidget #allButton,
#PaymentStatusesWidget #processingButton,
#PaymentStatusesWidget #errorButton {
    background-color: rgb(238, 240, 241);
    border: 1px solid rgb(221, 225, 226);
    border-top: 3px solid rgb(238, 240, 241);
    min-height: 33px;
}

#PaymentStatusesWidget #allButton:checked,
#PaymentStatusesWidget #processingButton:checked,
#PaymentStatusesWidget #errorButton:checked {
    background-color: white;
    border-top: 3px solid rgb(90, 130, 179);
}

#PaymentStatusesWidget #allButton {
    color: black;
}

#PaymentStatusesWidget #processingButton {
    color: rgb(157, 95, 0);
}

#PaymentStatusesWidget #errorButton {
    color: rgb(213, 24, 72);
}

/* Reports: a white page. The names of a row are read on the table's white: a payment's provider in
   the rows' red, darkened until it reads, the operation and the operator in grey. */
#ReportWidget #providerName {
    color: rgb(200, 76, 96);
}

#ReportWidget #operationName,
#ReportWidget #userName {
    color: rgb(76, 81, 85);
}

/* Page cells: grey on light grey in a white strip, white on dark grey for the page shown. */
#tableWidgetPages {
    background-color: white;
}

#tableWidgetPages::item {
    background-color: rgb(239, 241, 242);
    color: rgb(76, 81, 85);
}

#tableWidgetPages::item:selected {
    background-color: rgb(102, 114, 122);
    color: white;
}

QScrollBar:vertical {
    background: rgb(235, 235, 235);
    width: 14px;
}

QScrollBar::handle:vertical {
    background: rgb(43, 87, 151);
    min-height: 28px;
}

QScrollBar:horizontal {
    background: rgb(235, 235, 235);
    height: 14px;
}

QScrollBar::handle:horizontal {
    background: rgb(43, 87, 151);
    min-width: 28px;
}

QScrollBar::add-line, QScrollBar::sub-line {
    width: 0;
    height: 0;
}

/* help window */
#DialogHeader #helpButton {
    background-color: transparent;
    color: white;
    border: none;
    min-width: 38px;
    max-width: 38px;
    font-size: 18px;
    font-weight: bold;
}

#DialogHeader #helpButton:hover {
    background-color: rgb(0, 99, 177);
}

#DialogHeader #backButton,
#DialogHeader #forwardButton {
    background-color: transparent;
    border: none;
    min-width: 35px;
    max-width: 35px;
}

#DialogHeader #backButton:disabled,
#DialogHeader #forwardButton:disabled {
    background-color: rgba(255, 255, 255, 40);
}

QHelpContentWidget {
    background-color: rgb(245, 245, 245);
    color: rgb(51, 51, 51);
    border: none;
    font-size: 14px;
}

QHelpContentWidget::item {
    min-height: 26px;
    padding-left: 4px;
}

QHelpContentWidget::item:selected {
    background-color: rgb(43, 87, 151);
    color: white;
}

QHelpContentWidget::item:hover {
    background-color: rgb(200, 215, 240);
    color: rgb(51, 51, 51);
}
/* end of help window */
