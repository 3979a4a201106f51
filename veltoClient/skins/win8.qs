/* "win8": the flat skin. The help window's rules exist in the standard edition only: the partner
   build drops the block between the two help window markers. */

QWidget {
    font-family: "Open Sans";
    font-size: 14px;
    color: rgb(51, 51, 51);
}

QToolTip {
    background-color: white;
    color: rgb(51, 51, 51);
    border: 1px solid rgb(43, 87, 151);
    padding: 4px;
}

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

#BaseWidget QPushButton {
    min-height: 38px;
    min-width: 130px;
    padding: 0 18px;
    border: 2px solid transparent;
    color: white;
    font-size: 15px;
}

#BaseWidget #pushButton {
    background-color: rgb(0, 163, 0);
}

#BaseWidget #pushButton:hover {
    border: 2px solid rgb(0, 110, 0);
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
    min-width: 38px;
    max-width: 38px;
    font-size: 20px;
}

#BaseWidget #pushButtonClose:hover {
    background-color: rgb(185, 29, 71);
    color: white;
}

#PaymentHeader {
    background-color: rgb(239, 244, 255);
    padding: 8px;
}

#FieldView QLineEdit,
#FieldView QComboBox {
    min-height: 32px;
    border: 2px solid rgb(200, 200, 200);
    padding: 0 6px;
    background-color: white;
}

#FieldView QLineEdit:focus,
#FieldView QComboBox:focus {
    border: 2px solid rgb(43, 87, 151);
}

#CommissionCalculatorView {
    background-color: rgb(245, 245, 245);
}

#DeskWindow {
    background-color: rgb(29, 29, 29);
}

/* The six main buttons, by name: each its own colour, grey while disabled. */
#DeskWindow #toolButtonBankTransfer { background-color: rgb(43, 87, 151); color: white; border: none; margin: 4px; }
#DeskWindow #toolButtonPayments { background-color: rgb(0, 163, 0); color: white; border: none; margin: 4px; }
#DeskWindow #toolButtonSendMoney { background-color: rgb(227, 162, 26); color: white; border: none; margin: 4px; }
#DeskWindow #toolButtonReceiveMoney { background-color: rgb(126, 56, 120); color: white; border: none; margin: 4px; }
#DeskWindow #toolButtonMoneyToCard { background-color: rgb(0, 171, 169); color: white; border: none; margin: 4px; }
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

#ProviderTile {
    background-color: rgb(45, 137, 239);
    color: white;
}

#ProviderTile:hover {
    background-color: rgb(43, 87, 151);
}

#BalanceWidget,
#PaymentStatusesWidget {
    background-color: white;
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
    min-width: 38px;
    max-width: 38px;
    font-size: 18px;
    font-weight: bold;
}

#DialogHeader #helpButton:hover {
    background-color: rgb(45, 137, 239);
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
}
/* end of help window */
