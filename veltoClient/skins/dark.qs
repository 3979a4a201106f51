/* "dark": the dark skin. Light text on dark grounds; where a window keeps a light ground of its own
   (the balance strip), what is read on it is named and dark. Grey icons come in light grey.
   Each rule gives a text colour with the ground it is read on (or says which ground it relies on). */

/* Every widget: the font, and the text of the dark grounds below. */
QWidget {
    font-family: "Open Sans";
    font-size: 14px;
    color: rgb(230, 230, 230);
    selection-color: white;
    selection-background-color: rgb(0, 121, 107);
}

QToolTip {
    background-color: rgb(50, 50, 50);
    color: rgb(230, 230, 230);
    border: 1px solid rgb(90, 90, 90);
}

/* Framed windows */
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

/* Controls: light text on a dark grey of their own. */
QPushButton {
    background-color: rgb(62, 62, 66);
    color: rgb(230, 230, 230);
    border: 1px solid rgb(90, 90, 90);
    padding: 4px 10px;
}

QPushButton:hover {
    border: 1px solid rgb(0, 150, 136);
}

QPushButton:checked {
    background-color: rgb(0, 121, 107);
    color: white;
}

QPushButton:disabled {
    color: rgb(150, 150, 150);
}

QTabWidget::pane {
    background-color: rgb(45, 45, 48);
    border: 1px solid rgb(90, 90, 90);
}

QTabBar::tab {
    background-color: rgb(62, 62, 66);
    color: rgb(230, 230, 230);
    border: 1px solid rgb(90, 90, 90);
    padding: 6px 12px;
}

QTabBar::tab:selected {
    background-color: rgb(0, 121, 107);
    color: white;
}

/* Check boxes: a dark box, filled teal when checked (the light tick would not read on white). */
QCheckBox::indicator, QGroupBox::indicator {
    width: 14px;
    height: 14px;
    background-color: rgb(30, 30, 30);
    border: 1px solid rgb(170, 170, 170);
}

QCheckBox::indicator:checked, QGroupBox::indicator:checked {
    background-color: rgb(0, 150, 136);
}

QHeaderView::section {
    background-color: rgb(62, 62, 66);
    color: rgb(230, 230, 230);
    border: none;
    border-right: 1px solid rgb(90, 90, 90);
    padding: 4px;
}

/* Views and editors keep the dark ground, so that their light text stays readable. */
QTextBrowser, QTreeView, QListView, QTableView, QLineEdit, QPlainTextEdit, QTextEdit, QComboBox,
QAbstractSpinBox {
    background-color: rgb(30, 30, 30);
    color: rgb(230, 230, 230);
    border: 1px solid rgb(90, 90, 90);
}

QComboBox {
    padding: 2px 4px;
}

/* Data in an editor that cannot be changed now is still read. */
QLineEdit:disabled, QComboBox:disabled, QAbstractSpinBox:disabled, QTextEdit:disabled {
    background-color: rgb(45, 45, 48);
    color: rgb(200, 200, 200);
}

/* Scroll areas show the ground of the window they stand in. */
QScrollArea,
QScrollArea > QWidget > QWidget {
    background-color: transparent;
}

/* The frame's own buttons, by name: white on teal or on dark grey. */
#BaseWidget #pushButton,
#BaseWidget #pushButtonLeft,
#BaseWidget #pushButtonRight,
#BaseWidget #pushButtonSecond {
    min-height: 36px;
    min-width: 120px;
    padding: 0 16px;
    border: none;
    color: white;
}

#BaseWidget #pushButton { background-color: rgb(0, 121, 107); }
#BaseWidget #pushButton:disabled { background-color: rgb(60, 90, 86); color: rgb(150, 150, 150); }
#BaseWidget #pushButtonLeft, #BaseWidget #pushButtonRight, #BaseWidget #pushButtonSecond { background-color: rgb(80, 80, 84); }
#BaseWidget #pushButtonLeft:disabled, #BaseWidget #pushButtonRight:disabled { color: rgb(150, 150, 150); }
#BaseWidget #pushButtonClose { background-color: transparent; color: rgb(230, 230, 230); border: none; min-width: 36px; max-width: 36px; font-size: 20px; }
#BaseWidget #pushButtonClose:hover { background-color: rgb(200, 40, 40); color: white; }

/* Page buttons of the cash box and the settings: as the controls, white on teal when chosen. */
#CashBoxHeader #bBalance, #CashBoxHeader #bCashState, #CashBoxHeader #bAddMoney, #CashBoxHeader #bEncashment,
#settingsHeader #personalButton, #settingsHeader #printerButton, #settingsHeader #networkButton,
#settingsHeader #feedbackButton {
    background-color: rgb(62, 62, 66);
    color: rgb(230, 230, 230);
    padding: 6px 10px;
}

#CashBoxHeader #bBalance:checked, #CashBoxHeader #bCashState:checked, #CashBoxHeader #bAddMoney:checked,
#CashBoxHeader #bEncashment:checked, #settingsHeader #personalButton:checked,
#settingsHeader #printerButton:checked, #settingsHeader #networkButton:checked,
#settingsHeader #feedbackButton:checked {
    background-color: rgb(0, 121, 107);
    color: white;
}

/* Payment forms */
#PaymentHeader { background-color: rgb(37, 37, 38); }
#FieldView QLineEdit#input:focus, #FieldView QComboBox#input:focus { border: 1px solid rgb(0, 150, 136); }
#FieldView #labelDescription { color: rgb(180, 180, 180); }
#FieldView #labelError { color: rgb(255, 110, 120); }
/* A payment's status (its details) in its group's colour, lightened where it would not read on the grey. */
#FieldView[paymentStatus="inProcess"] QLabel#input { color: rgb(255, 174, 47); }
#FieldView[paymentStatus="inError"] QLabel#input { color: rgb(255, 88, 116); }
#FieldView[paymentStatus="passed"] QLabel#input { color: rgb(107, 197, 122); }
#FieldView[paymentStatus="refunded"] QLabel#input { color: rgb(84, 149, 240); }
#CommissionCalculatorView { background-color: rgb(37, 37, 38); }
#CommissionCalculatorView #labelRange { color: rgb(180, 180, 180); }
#CommissionCalculatorView #labelRange[outside="true"] { color: rgb(255, 110, 120); }

/* Main window */
#DeskWindow { background-color: rgb(30, 30, 30); }
#DeskWindow #toolButtonBankTransfer, #DeskWindow #toolButtonPayments, #DeskWindow #toolButtonSendMoney, #DeskWindow #toolButtonReceiveMoney, #DeskWindow #toolButtonMoneyToCard, #DeskWindow #toolButtonIdentification { background-color: transparent; color: white; border: none; }
#DeskWindow #toolButtonBankTransfer:hover, #DeskWindow #toolButtonPayments:hover, #DeskWindow #toolButtonSendMoney:hover, #DeskWindow #toolButtonReceiveMoney:hover, #DeskWindow #toolButtonMoneyToCard:hover, #DeskWindow #toolButtonIdentification:hover { background-color: rgb(45, 45, 48); }
#DeskWindow #toolButtonBankTransfer:disabled, #DeskWindow #toolButtonPayments:disabled, #DeskWindow #toolButtonSendMoney:disabled, #DeskWindow #toolButtonReceiveMoney:disabled, #DeskWindow #toolButtonMoneyToCard:disabled, #DeskWindow #toolButtonIdentification:disabled { color: rgb(110, 110, 110); }
/* The icons of the top bars, the search and the page arrows: light grey on the buttons' dark grey. */
#DeskWindow #paymentReport { qproperty-icon: url(:/light/payreport.png); }
#DeskWindow #cashReport { qproperty-icon: url(:/light/cashreport.png); }
#DeskWindow #refreshButton { qproperty-icon: url(:/light/refresh.png); }
#SeachWidget #pushButtonOpen { qproperty-icon: url(:/light/search.png); }
#SeachWidget #pushButtonClose { qproperty-icon: url(:/light/close.png); }
#widgetArrows #pushButtonLeft { qproperty-icon: url(:/light/arrow_l.png); }
#widgetArrows #pushButtonRight { qproperty-icon: url(:/light/arrow_r.png); }
#PaymentStatusesWidget #settingsButton { qproperty-icon: url(:/light/settings.png); }
#ReportWidget #findButton { qproperty-icon: url(:/light/search_icon.png); }

/* Provider tiles: light on dark grey; the badge stands out over the tile's edge with the same ground. */
#ProviderWidget #widgetFrame, #ProviderWidget #labelComission { background-color: rgb(45, 45, 48); }
#ProviderWidget #labelText, #ProviderWidget #labelComission { color: rgb(230, 230, 230); }

/* Group tabs: the names stay white; the tab darkens the band behind them. */
#GroupWidget #labelName { color: white; }

/* The balance strip opens onto the white it paints, where its green amounts read. */
#BalanceWidget #labelAvailable, #BalanceWidget #labelCashBox { color: rgb(40, 40, 40); }

/* The payment status panel: light text on tiles of the dialogs' grey. */
#PaymentStatusWidget { qproperty-backgroundColor: rgb(45, 45, 48); }
#PaymentStatusWidget #labelName, #PaymentStatusWidget #labelSum, #PaymentStatusWidget #labelInfo { color: rgb(230, 230, 230); }

/* The panel stands on the main window's ground, also where it is shown alone. */
#PaymentStatusesWidget { background-color: rgb(30, 30, 30); }
#PaymentStatusesWidget #labelPayments { color: rgb(230, 230, 230); background-color: rgb(30, 30, 30); }

/* The filters: a dark tab bar. Light, orange and red names, the red lightened until it reads on the
   grey; the chosen filter opens onto the panel's ground under a teal line, its mark below. Narrow
   padding, as three share the panel. */
#PaymentStatusesWidget #allButton, #PaymentStatusesWidget #processingButton, #PaymentStatusesWidget #errorButton {
    background-color: rgb(62, 62, 66);
    border: 1px solid rgb(90, 90, 90);
    border-top: 3px solid rgb(62, 62, 66);
    min-height: 33px;
    padding: 4px 2px;
}
#PaymentStatusesWidget #allButton:checked, #PaymentStatusesWidget #processingButton:checked,
#PaymentStatusesWidget #errorButton:checked {
    background-color: rgb(30, 30, 30);
    border-top: 3px solid rgb(0, 150, 136);
}
#PaymentStatusesWidget #allButton { color: rgb(230, 230, 230); }
#PaymentStatusesWidget #processingButton { color: rgb(255, 176, 52); }
#PaymentStatusesWidget #errorButton { color: rgb(255, 130, 150); }

/* Reports: the page on the main window's ground, its table a dark sheet. A payment's provider in the
   rows' red, lightened until it reads; the figures of the totals, the operation and the operator in
   a light grey. */
#ReportWidget { background-color: rgb(30, 30, 30); qproperty-figureColour: rgb(200, 205, 209); }
#ReportWidget #providerName { color: rgb(217, 92, 109); }
#ReportWidget #operationName, #ReportWidget #userName { color: rgb(200, 205, 209); }

/* Page cells: light on the controls' grey, white on teal for the page shown. */
#tableWidgetPages { background-color: rgb(30, 30, 30); }
#tableWidgetPages::item { background-color: rgb(62, 62, 66); color: rgb(230, 230, 230); }
#tableWidgetPages::item:selected { background-color: rgb(0, 121, 107); color: white; }

QScrollBar:vertical { background: rgb(37, 37, 38); width: 12px; }
QScrollBar::handle:vertical { background: rgb(90, 90, 90); min-height: 24px; }
QScrollBar:horizontal { background: rgb(37, 37, 38); height: 12px; }
QScrollBar::handle:horizontal { background: rgb(90, 90, 90); min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
