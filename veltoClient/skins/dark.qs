/* "dark": the dark skin. */

QWidget {
    font-family: "Open Sans";
    font-size: 14px;
    color: rgb(230, 230, 230);
}

QToolTip {
    background-color: rgb(50, 50, 50);
    color: rgb(230, 230, 230);
    border: 1px solid rgb(90, 90, 90);
}

#BaseWidget {
    background-color: rgb(45, 45, 48);
    border: 1px solid rgb(0, 150, 136);
}

#DialogHeader {
    background-color: rgb(30, 30, 30);
    min-height: 44px;
}

#DialogHeader #labelTitle {
    color: rgb(0, 200, 180);
    font-size: 18px;
    padding-left: 12px;
}

#DialogContent {
    background-color: rgb(45, 45, 48);
    padding: 12px;
}

#BaseWidget QPushButton {
    min-height: 36px;
    min-width: 120px;
    padding: 0 16px;
    border: none;
    color: white;
}

#BaseWidget #pushButton { background-color: rgb(0, 150, 136); }
#BaseWidget #pushButton:disabled { background-color: rgb(60, 90, 86); color: rgb(150, 150, 150); }
#BaseWidget #pushButtonLeft, #BaseWidget #pushButtonRight, #BaseWidget #pushButtonSecond { background-color: rgb(80, 80, 84); }
#BaseWidget #pushButtonLeft:disabled, #BaseWidget #pushButtonRight:disabled { color: rgb(150, 150, 150); }
#BaseWidget #pushButtonClose { background-color: transparent; min-width: 36px; max-width: 36px; font-size: 20px; }
#BaseWidget #pushButtonClose:hover { background-color: rgb(200, 40, 40); }

#PaymentHeader { background-color: rgb(37, 37, 38); }
#FieldView QLineEdit, #FieldView QComboBox {
    min-height: 30px;
    background-color: rgb(30, 30, 30);
    border: 1px solid rgb(90, 90, 90);
    color: rgb(230, 230, 230);
    padding: 0 6px;
}
#FieldView QLineEdit:focus { border: 1px solid rgb(0, 150, 136); }
#CommissionCalculatorView { background-color: rgb(37, 37, 38); }

#DeskWindow { background-color: rgb(30, 30, 30); }
#DeskWindow #toolButtonBankTransfer, #DeskWindow #toolButtonPayments, #DeskWindow #toolButtonSendMoney, #DeskWindow #toolButtonReceiveMoney, #DeskWindow #toolButtonMoneyToCard, #DeskWindow #toolButtonIdentification { background-color: transparent; color: white; border: none; }
#DeskWindow #toolButtonBankTransfer:hover, #DeskWindow #toolButtonPayments:hover, #DeskWindow #toolButtonSendMoney:hover, #DeskWindow #toolButtonReceiveMoney:hover, #DeskWindow #toolButtonMoneyToCard:hover, #DeskWindow #toolButtonIdentification:hover { background-color: rgb(45, 45, 48); }
#DeskWindow #toolButtonBankTransfer:disabled, #DeskWindow #toolButtonPayments:disabled, #DeskWindow #toolButtonSendMoney:disabled, #DeskWindow #toolButtonReceiveMoney:disabled, #DeskWindow #toolButtonMoneyToCard:disabled, #DeskWindow #toolButtonIdentification:disabled { color: rgb(110, 110, 110); }

QScrollBar:vertical { background: rgb(37, 37, 38); width: 12px; }
QScrollBar::handle:vertical { background: rgb(90, 90, 90); min-height: 24px; }
QScrollBar:horizontal { background: rgb(37, 37, 38); height: 12px; }
QScrollBar::handle:horizontal { background: rgb(90, 90, 90); min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }

/* Views and editors keep the dark ground, so that their light text stays readable. */
QTextBrowser, QTreeView, QListView, QTableView, QLineEdit, QPlainTextEdit, QTextEdit {
    background-color: rgb(30, 30, 30);
    color: rgb(230, 230, 230);
    border: 1px solid rgb(90, 90, 90);
    selection-background-color: rgb(0, 150, 136);
}
