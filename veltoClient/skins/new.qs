/* "new": the light skin. Framed windows, payment forms, the main window and its widgets. */

QWidget {
    font-family: "Open Sans";
    font-size: 14px;
    color: rgb(40, 40, 40);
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

#BaseWidget QPushButton {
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
    background-color: rgb(28, 151, 234);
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
    background-color: rgb(135, 135, 135);
}

#BaseWidget #pushButtonLeft:disabled,
#BaseWidget #pushButtonRight:disabled,
#BaseWidget #pushButtonSecond:disabled {
    background-color: rgb(190, 190, 190);
}

#BaseWidget #pushButtonClose {
    background-color: transparent;
    color: rgb(90, 90, 90);
    min-width: 36px;
    max-width: 36px;
    font-size: 20px;
}

#BaseWidget #pushButtonClose:hover {
    background-color: rgb(232, 17, 35);
    color: white;
}

/* Payment forms */
#PaymentHeader {
    background-color: rgb(240, 246, 252);
    border-bottom: 1px solid rgb(200, 215, 230);
    padding: 8px;
}

#FieldView QLabel {
    color: rgb(80, 80, 80);
}

#FieldView QLineEdit,
#FieldView QComboBox {
    min-height: 30px;
    border: 1px solid rgb(170, 170, 170);
    padding: 0 6px;
    background-color: white;
    selection-background-color: rgb(0, 122, 204);
}

#FieldView QLineEdit:focus,
#FieldView QComboBox:focus {
    border: 1px solid rgb(0, 122, 204);
}

#CommissionCalculatorView {
    background-color: rgb(248, 248, 248);
    border: 1px solid rgb(220, 220, 220);
}

#CommissionCalculatorView QLineEdit {
    min-height: 30px;
    font-size: 16px;
}

/* Main window */
#DeskWindow {
    background-color: rgb(244, 244, 244);
}

/* The six main buttons, by name: icon over text on the page's ground. */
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
    color: rgb(170, 170, 170);
}

#ProviderTile {
    background-color: white;
    border: 1px solid rgb(220, 220, 220);
}

#ProviderTile:hover {
    border: 1px solid rgb(0, 122, 204);
}

#BalanceWidget,
#PaymentStatusesWidget {
    background-color: white;
    border: 1px solid rgb(220, 220, 220);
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
