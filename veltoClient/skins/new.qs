/* "new": the light skin. Framed windows, payment forms, the main window and its widgets. Each rule
   names the objects it styles, and a rule that gives a text colour gives the ground it is read on
   (or says which ground it relies on). */

/* Every widget: the font, and the text of the light grounds (the windows, fields, lists). */
QWidget {
    font-family: "Open Sans";
    font-size: 14px;
    color: rgb(40, 40, 40);
    selection-color: white;
    selection-background-color: rgb(0, 106, 180);
}

QToolTip {
    background-color: rgb(255, 255, 240);
    color: rgb(40, 40, 40);
    border: 1px solid rgb(160, 160, 160);
    padding: 4px;
}

/* Framed windows */
#BaseWidget {
    background-color: rgb(255, 255, 255);
    border: 1px solid rgb(0, 122, 204);
}

#DialogHeader {
    background-color: rgb(0, 122, 204);
    min-height: 44px;
}

#DialogHeader #labelTitle {
    color: white;
    font-size: 18px;
    padding-left: 12px;
}

#DialogContent {
    background-color: rgb(255, 255, 255);
    padding: 12px;
}

/* The frame's own buttons, by name: white on blue or on grey. */
#BaseWidget #pushButton,
#BaseWidget #pushButtonLeft,
#BaseWidget #pushButtonRight,
#BaseWidget #pushButtonSecond {
    min-height: 36px;
    min-width: 120px;
    padding: 0 16px;
    border: none;
    color: white;
    font-size: 15px;
}

#BaseWidget #pushButton {
    background-color: rgb(0, 122, 204);
}

#BaseWidget #pushButton:hover {
    background-color: rgb(0, 90, 158);
}

#BaseWidget #pushButton:disabled {
    background-color: rgb(160, 190, 215);
}

#BaseWidget #pushButtonLeft,
#BaseWidget #pushButtonRight,
#BaseWidget #pushButtonSecond {
    background-color: rgb(110, 110, 110);
}

#BaseWidget #pushButtonLeft:hover,
#BaseWidget #pushButtonRight:hover,
#BaseWidget #pushButtonSecond:hover {
    background-color: rgb(85, 85, 85);
}

#BaseWidget #pushButtonLeft:disabled,
#BaseWidget #pushButtonRight:disabled,
#BaseWidget #pushButtonSecond:disabled {
    background-color: rgb(190, 190, 190);
}

#BaseWidget #pushButtonClose {
    background-color: transparent;
    color: rgb(90, 90, 90);
    border: none;
    min-width: 36px;
    max-width: 36px;
    font-size: 20px;
}

#BaseWidget #pushButtonClose:hover {
    background-color: rgb(232, 17, 35);
    color: white;
}

/* Page buttons of the cash box and the settings: dark on light grey, white on blue when chosen. */
#CashBoxHeader #bBalance, #CashBoxHeader #bCashState, #CashBoxHeader #bAddMoney, #CashBoxHeader #bEncashment,
#settingsHeader #personalButton, #settingsHeader #printerButton, #settingsHeader #networkButton,
#settingsHeader #feedbackButton {
    background-color: rgb(240, 240, 240);
    color: rgb(40, 40, 40);
    border: 1px solid rgb(220, 220, 220);
    padding: 6px 10px;
}

#CashBoxHeader #bBalance:hover, #CashBoxHeader #bCashState:hover, #CashBoxHeader #bAddMoney:hover,
#CashBoxHeader #bEncashment:hover, #settingsHeader #personalButton:hover, #settingsHeader #printerButton:hover,
#settingsHeader #networkButton:hover, #settingsHeader #feedbackButton:hover {
    border: 1px solid rgb(0, 122, 204);
}

#CashBoxHeader #bBalance:checked, #CashBoxHeader #bCashState:checked, #CashBoxHeader #bAddMoney:checked,
#CashBoxHeader #bEncashment:checked, #settingsHeader #personalButton:checked,
#settingsHeader #printerButton:checked, #settingsHeader #networkButton:checked,
#settingsHeader #feedbackButton:checked {
    background-color: rgb(0, 106, 180);
    color: white;
}

/* Payment forms: on the frame's white, the header's pale blue and the calculator's light grey. */
#PaymentHeader {
    background-color: rgb(240, 246, 252);
    border-bottom: 1px solid rgb(200, 215, 230);
    padding: 8px;
}

#FieldView #labelCaption,
#FieldView QLabel#input {
    color: rgb(80, 80, 80);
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

#FieldView QLineEdit#input,
#FieldView QComboBox#input {
    min-height: 30px;
    border: 1px solid rgb(170, 170, 170);
    padding: 0 6px;
    background-color: white;
    color: rgb(40, 40, 40);
}

#FieldView QLineEdit#input:focus,
#FieldView QComboBox#input:focus {
    border: 1px solid rgb(0, 122, 204);
}

/* Data in a field that cannot be changed now is still read: dark on light grey. */
#FieldView QLineEdit#input:disabled,
#FieldView QComboBox#input:disabled {
    background-color: rgb(242, 242, 242);
    color: rgb(40, 40, 40);
}

#CommissionCalculatorView {
    background-color: rgb(248, 248, 248);
    border: 1px solid rgb(220, 220, 220);
}

#CommissionCalculatorView #amountEdit,
#CommissionCalculatorView #toPayEdit {
    min-height: 30px;
    font-size: 16px;
}

#CommissionCalculatorView #labelRange {
    color: rgb(95, 95, 95);
}

#CommissionCalculatorView #labelRange[outside="true"] {
    color: rgb(200, 16, 46);
}

/* Main window: a light ground. */
#DeskWindow {
    background-color: rgb(244, 244, 244);
}

/* The six main buttons, by name: icon over dark text on the window's ground. */
#DeskWindow #toolButtonBankTransfer,
#DeskWindow #toolButtonPayments,
#DeskWindow #toolButtonSendMoney,
#DeskWindow #toolButtonReceiveMoney,
#DeskWindow #toolButtonMoneyToCard,
#DeskWindow #toolButtonIdentification {
    background-color: transparent;
    color: rgb(40, 40, 40);
    border: none;
}

#DeskWindow #toolButtonBankTransfer:hover,
#DeskWindow #toolButtonPayments:hover,
#DeskWindow #toolButtonSendMoney:hover,
#DeskWindow #toolButtonReceiveMoney:hover,
#DeskWindow #toolButtonMoneyToCard:hover,
#DeskWindow #toolButtonIdentification:hover {
    background-color: rgb(232, 236, 240);
}

#DeskWindow #toolButtonBankTransfer:disabled,
#DeskWindow #toolButtonPayments:disabled,
#DeskWindow #toolButtonSendMoney:disabled,
#DeskWindow #toolButtonReceiveMoney:disabled,
#DeskWindow #toolButtonMoneyToCard:disabled,
#DeskWindow #toolButtonIdentification:disabled {
    color: rgb(150, 150, 150);
}

/* Provider tiles of the catalogue and the favourites: dark on white. */
#ProviderWidget #widgetFrame,
#ProviderWidget #labelComission {
    background-color: white;
}

#ProviderWidget #labelText,
#ProviderWidget #labelComission {
    color: rgb(40, 40, 40);
}

/* Group tabs: the names stay white; the tab darkens the band behind them. */
#GroupWidget #labelName {
    color: white;
}

/* The balance strip opens onto the white it paints, where its green amounts read. */
#BalanceWidget #labelAvailable,
#BalanceWidget #labelCashBox {
    color: rgb(40, 40, 40);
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

/* Scroll bars */
QScrollBar:vertical {
    background: rgb(240, 240, 240);
    width: 12px;
    margin: 0;
}

QScrollBar::handle:vertical {
    background: rgb(180, 180, 180);
    min-height: 24px;
}

QScrollBar::handle:vertical:hover {
    background: rgb(0, 122, 204);
}

QScrollBar:horizontal {
    background: rgb(240, 240, 240);
    height: 12px;
    margin: 0;
}

QScrollBar::handle:horizontal {
    background: rgb(180, 180, 180);
    min-width: 24px;
}

QScrollBar::add-line, QScrollBar::sub-line {
    width: 0;
    height: 0;
}
