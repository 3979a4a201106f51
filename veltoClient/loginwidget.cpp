/*
 * Builds one form that serves both signing in and registering, with m_registerMode deciding which
 * fields count, what the captions say and which signal the main button sends. Every edit and every
 * change of key ends in onFieldChanged(), which alone decides whether that button is enabled after
 * construction. The key list keeps a fixed order: item 0 opens the file dialog, and once a file
 * has been picked there, item 1 holds it. Code that touches the list has to keep those two places.
 */
#include "loginwidget.h"

#include "comboboxfieldview.h"
#include "customcombobox.h"
#include "lineeditfieldview.h"

#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QVBoxLayout>

LoginWidget::LoginWidget(QWidget *parent) : DialogWidget(parent)
{
    setObjectName(QStringLiteral("LoginWidget"));
    setLeftButtonVisible(true);
    setCloseButtonVisible(true);
    setRightButtonVisible(false);
    setButtonEnable(false);

    m_keyBox = new ComboBoxFieldView;
    m_keyBox->setObjectName(QStringLiteral("pathToKey"));
    m_pointNumber = new LineEditFieldView;
    m_pointNumber->setObjectName(QStringLiteral("pointNumber"));
    m_pointNumber->lineEdit()->setMaxLength(10);
    m_pointNumber->hide();
    m_login = new LineEditFieldView;
    m_login->setObjectName(QStringLiteral("login"));
    m_login->lineEdit()->setMaxLength(30);
    m_password = new LineEditFieldView;
    m_password->setObjectName(QStringLiteral("password"));
    m_password->lineEdit()->setMaxLength(30);
    m_password->lineEdit()->setEchoMode(QLineEdit::Password);

    // Item 0 has to exist before retranslateUi() runs, since that gives it its text by index.
    m_keyBox->comboBox()->addItem(QString());
    m_keyBox->comboBox()->showPlaceholder();

    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("LoginWidgetContent"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pointNumber);
    layout->addWidget(m_login);
    layout->addWidget(m_password);
    layout->addWidget(m_keyBox);
    setContentWidget(frame, false);
    setFixedWidth(800);
    setStyleSheet(QStringLiteral(
        "#BaseWidget #pushButtonLeft,  #BaseWidget #pushButtonRight {background-color:  rgb(78,78,78);}"));
    retranslateUi();

    for (LineEditFieldView *field : {m_pointNumber, m_login, m_password})
        connect(field->lineEdit(), &QLineEdit::textChanged, this, &LoginWidget::onFieldChanged);
    connect(m_keyBox->comboBox(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            &LoginWidget::onFieldChanged);
    // activated comes only from the operator's own choice, and also when the same item is chosen
    // again. So the file dialog can be reopened from item 0, and setCurrentIndex() in code never
    // opens it.
    connect(m_keyBox->comboBox(), qOverload<int>(&QComboBox::activated), this,
            &LoginWidget::onPathToKeyFieldActivated);
}

LoginWidget::~LoginWidget() = default;

QString LoginWidget::pointNumber() const
{
    return m_pointNumber->lineEdit()->text();
}

QString LoginWidget::login() const
{
    return m_login->lineEdit()->text();
}

QString LoginWidget::password() const
{
    return m_password->lineEdit()->text();
}

void LoginWidget::setLogin(const QString &login)
{
    m_login->lineEdit()->setText(login);
}

void LoginWidget::setPassword(const QString &password)
{
    m_password->lineEdit()->setText(password);
}

QString LoginWidget::keyPath() const
{
    return m_keyBox->comboBox()->currentText();
}

void LoginWidget::setKeyPath(const QString &path)
{
    CustomComboBox *box = m_keyBox->comboBox();
    const int index = box->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Index 0 is the entry that opens the dialog and -1 means not listed; neither is a key, so
    // both lead to the placeholder.
    if (index > 0)
        box->setCurrentIndex(index);
    else
        box->showPlaceholder();
}

// New paths go to the end and listed ones are skipped, so items 0 and 1 keep their places.
void LoginWidget::addKeyPaths(const QStringList &paths)
{
    CustomComboBox *box = m_keyBox->comboBox();
    for (const QString &path : paths) {
        if (box->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            box->addItem(path);
    }
}

void LoginWidget::setSignInMode()
{
    // The mode is set first because onFieldChanged(), selectNext() and retranslateUi() all read
    // it. The login survives the switch, while the emptied password keeps the main button disabled
    // until one is typed.
    m_registerMode = false;
    m_password->lineEdit()->clear();
    m_pointNumber->hide();
    selectNext(true);
    retranslateUi();
    adjustSize();
}

void LoginWidget::setRegisterMode()
{
    m_registerMode = true;
    m_pointNumber->lineEdit()->clear();
    m_password->lineEdit()->clear();
    m_pointNumber->show();
    selectNext(true);
    retranslateUi();
    adjustSize();
}

// Moves to the first empty field that does not already have the focus: with the focus in an empty
// point number and no login, the login is next. When there is no such field and onlyFocus is
// false, it presses the main button, if that is visible and enabled. The key box is not part of
// the walk.
void LoginWidget::selectNext(bool onlyFocus)
{
    QList<LineEditFieldView *> fields;
    if (m_registerMode)
        fields << m_pointNumber;
    fields << m_login << m_password;
    for (LineEditFieldView *field : fields) {
        QLineEdit *edit = field->lineEdit();
        if (edit->text().isEmpty() && !edit->hasFocus()) {
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (!onlyFocus && buttonIsVisible() && isButtonEnable())
        emit buttonClicked();
}

void LoginWidget::onLeftButtonClick()
{
    if (m_registerMode)
        setSignInMode();
    else
        setRegisterMode();
}

void LoginWidget::onButtonClick()
{
    if (!isButtonEnable())
        return;
    if (m_registerMode)
        emit registerButtonClicked();
    else
        emit singInButtonClicked();
}

void LoginWidget::onFieldChanged()
{
    // Only emptiness is tested, so a single space counts as filled. In sign-in mode the hidden
    // point number is ignored.
    const bool enable = (!m_registerMode || !pointNumber().isEmpty()) && !login().isEmpty()
                        && !password().isEmpty() && m_keyBox->comboBox()->currentIndex() >= 0;
    setButtonEnable(enable);
}

void LoginWidget::onPathToKeyFieldActivated(int index)
{
    if (index != 0)
        return;
    CustomComboBox *box = m_keyBox->comboBox();
    const QString path = QFileDialog::getOpenFileName(this, tr("Select private key file"), QString(),
                                                      tr("Private key (*private.key);;Private key (*.key)"),
                                                      nullptr, QFileDialog::ReadOnly);
    if (path.isEmpty()) {
        box->showPlaceholder();
        return;
    }
    const int listed = box->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (listed > 0) {
        box->setCurrentIndex(listed);
        return;
    }
    // Item 1 may be overwritten only if it came from this dialog; otherwise it is a path from
    // addKeyPaths(). With keys a and b listed, choosing c gives Open, c, a, b, and choosing d next
    // gives Open, d, a, b.
    if (m_chosenFilePresent) {
        box->setItemText(1, path);
    } else {
        box->insertItem(1, path);
        m_chosenFilePresent = true;
    }
    box->setCurrentIndex(1);
    // The text of item 1 may have changed without a change of index.
    onFieldChanged();
}

void LoginWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    DialogWidget::changeEvent(event);
}

// Runs on a language change and on each switch of mode. The left button names the mode it leads
// to, the title the present one.
void LoginWidget::retranslateUi()
{
    if (m_registerMode) {
        setTitle(tr("Register new user"));
        setButtonText(tr("Register"));
        setLeftButtonText(tr("Enter"));
    } else {
        setTitle(tr("Sign in"));
        setButtonText(tr("Enter"));
        setLeftButtonText(tr("Register"));
    }
    m_keyBox->setCaption(tr("Path to key"));
    m_pointNumber->setCaption(tr("Point number"));
    m_login->setCaption(tr("Login"));
    m_password->setCaption(tr("Password"));
    m_keyBox->setPlaceholder(tr("Select"));
    m_keyBox->comboBox()->setItemText(0, tr("Open..."));
}
