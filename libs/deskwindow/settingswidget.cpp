/*
 * Fills the settings form from the store, notes which fields are edited and, on Save, checks,
 * writes and applies just those. A widget's object name is its setting key, and a signal mapper
 * turns its change signal into that name, so changedKeys links filling to saving without code for
 * each field. Save keeps a fixed order: a refused value stops it before anything is written, and
 * printer, scanner driver and proxy are touched only after the writes succeeded. Save, Cancel and
 * the close button share one closing path, which holds back while a device search runs. Language
 * buttons store their choice at once, so Cancel does not undo it.
 */
#include "settingswidget.h"

#include "abstracthttpmanager.h"
#include "abstractsetting.h"
#include "devicedetector.h"
#include "devicesmanager.h"
#include "instanceholder.h"
#include "log.h"
#include "settingscontent.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalMapper>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

#ifndef VELTO_SUPPORT_MAIL
// A build may define its own address; it has to be a quoted string literal, because retranslate()
// passes the macro to QStringLiteral.
#define VELTO_SUPPORT_MAIL "support@velto.example"
#endif

namespace {

const QString programVersion = QStringLiteral("3.2.1");

// Both the check and the applying step use this list to tell whether the proxy was edited. A
// further proxy key has to be added here, or changing it alone would neither start the check nor
// reach the HTTP manager.
const QList<SettingKey::Id> proxyKeys{SettingKey::proxy__useProxy, SettingKey::proxy__host, SettingKey::proxy__user,
                                      SettingKey::proxy__pwd, SettingKey::proxy__port};

} // namespace

SettingsWidget::SettingsWidget(bool full, QWidget *parent)
    : DialogWidget(parent)
    , m_full(full)
    , content(new SettingsContent)
    , langGroup(new QButtonGroup(this))
    , mapper(new QSignalMapper(this))
{
    LOG_FN(Log::DefaultLogger);
    setObjectName(QStringLiteral("SettingsWidget"));
    setLeftButtonVisible(false);
    setRightButtonVisible(false);
    setContentWidget(content, false);
    content->resize(content->sizeHint());
    setSecondButtonVisible(true);

    connect(this, &DialogWidget::buttonClicked, this, &SettingsWidget::onSaveClick);
    connect(this, &DialogWidget::secondButtonClicked, this, &SettingsWidget::onCancelClick);
    connect(content->getFindButton(), &QPushButton::clicked, this, &SettingsWidget::onFindClick);
    connect(content->getCollectButton(), &QPushButton::clicked, this, &SettingsWidget::onCollectClick);
    connect(content->getFindScannersButton(), &QPushButton::clicked, this, &SettingsWidget::onFindScannersClick);
    connect(this, &DialogWidget::waitTimeout, this, &SettingsWidget::onWaitTimeout);
    connect(this, &DialogWidget::closeButtonClicked, this, &SettingsWidget::onCloseSettings);
    setHelpId(200);

    auto *languages = new QWidget(this);
    languages->setObjectName(QStringLiteral("languageButtons"));
    languages->setFixedHeight(45);
    auto *languageLayout = new QHBoxLayout(languages);
    languageLayout->setContentsMargins(0, 0, 0, 0);
    languageLayout->setSpacing(0);
    const QString languageStyle = QStringLiteral(
        "QPushButton {color: #67c94d;font-size: 22px;background: #333333;border: 2px solid #67c94d}"
        "QPushButton:checked {background: #2e7d32;color: white;}");
    // The ids follow the order of the list, 0 for En and 1 for Ру; onLangChange() and the initial
    // choice below rely on these numbers.
    int id = 0;
    for (const auto &[name, text] : {std::pair<const char *, QString>{"langButtonEn", QStringLiteral("En")},
                                     std::pair<const char *, QString>{"langButtonRu", QStringLiteral("Ру")}}) {
        auto *button = new QPushButton(text, languages);
        button->setObjectName(QString::fromLatin1(name));
        button->setCheckable(true);
        button->setFixedSize(55, 45);
        button->setStyleSheet(languageStyle);
        languageLayout->addWidget(button);
        langGroup->addButton(button, id++);
    }
    langGroup->setExclusive(true);
    connect(langGroup, &QButtonGroup::idClicked, this, &SettingsWidget::onLangChange);
    addWidgetInHeader(languages);
    const auto store = settings();
    // A missing store or any stored value other than "ru" selects En. Checking the button from
    // code does not emit idClicked, so opening the window does not write the language again.
    const bool russian = store && store->value(SettingKey::main__language) == QLatin1String("ru");
    langGroup->button(russian ? 1 : 0)->setChecked(true);

    retranslate();

    if (m_full) {
        content->hideTabButton(0, false);
        content->hideTabButton(1, false);
        content->openTab(0);
        // Runs before initFields(), which can select a stored entry only among items the lists
        // already hold.
        setScannerDriversList();
        initFields();
        // The window is the timer's context object, so the call is dropped if the window is
        // destroyed within that second.
        QTimer::singleShot(1000, this, &SettingsWidget::getDevicesInfo);
    } else {
        content->hideTabButton(0, true);
        content->hideTabButton(1, true);
        content->openTab(2);
        // Widgets of the hidden pages are filled here too, but a key is written only after its
        // widget has reported a change.
        initFields();
    }
}

SettingsWidget::~SettingsWidget()
{
    // A running search ends with its detector (a child): it stops and waits for its threads.
    LOG_FN(Log::DefaultLogger);
}

QSharedPointer<AbstractSetting> SettingsWidget::settings() const
{
    // Looked up on each call instead of being kept, and callers test the result for null before
    // using it.
    return InstanceHolder::instance()->get<AbstractSetting>(QStringLiteral("settings"));
}

void SettingsWidget::retranslate()
{
    setTitle(tr("Settings"));
    setButtonText(tr("Save"));
    setSecondButtonText(tr("Cancel"));
    content->retranslate();
    // The form's texts came back as the form has them: the receipt printer's name is the window's.
    if (printerStateShown) {
        if (auto *name = content->findChild<QLabel *>(QStringLiteral("checkPrinterName")))
            name->setText(shownPrinterName.isEmpty() ? tr("Printer not found") : shownPrinterName);
    }
    content->setProgramInfo(tr("Клиент \"Mirel\" Версия %1").arg(programVersion));
    const QString mail = QStringLiteral(VELTO_SUPPORT_MAIL);
    // One arg() call with three strings replaces all the markers in a single pass, so a percent
    // sign inside the address would not be taken for a marker. The address goes in twice, as the
    // link target and as the visible text; the version ends the subject, as in "Client feedback
    // 3.2.1".
    content->setSupportMail(tr("Чтобы сообщить о проблеме отправьте письмо на электронный ящик "
                               "<a href=\"mailto:%1?subject=Client feedback %2\">%3</a><br>В письме опишите проблему "
                               "и прикрепите архив с данными")
                                .arg(mail, programVersion, mail));
}

void SettingsWidget::changeEvent(QEvent *event)
{
    DialogWidget::changeEvent(event);
    // Qt sends this event when a translator is installed or removed, so the texts follow a
    // language switch while the window is open.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void SettingsWidget::selectNext(bool onlyFocus)
{
    Q_UNUSED(onlyFocus)
    content->focusNext();
}

// Meant to run once for each window: a second run would connect every widget to the mapper again.
// Each widget gets its value before its signal is connected, so filling the form does not count as
// editing.
void SettingsWidget::initFields()
{
    const auto store = settings();
    // The double underscore narrows the search to names shaped like keys; getId() then drops those
    // that match no setting.
    const QList<QWidget *> widgets =
        content->getPages()->findChildren<QWidget *>(QRegularExpression(QStringLiteral("__")));
    for (QWidget *widget : widgets) {
        const SettingKey::Id key = SettingKey::getId(widget->objectName());
        if (key == SettingKey::noKey)
            continue;
        const QString stored = store ? store->value(key) : QString();
        // The overload without arguments finds the mapping through the sender, so the signals' own
        // arguments (text, state or index) are dropped.
        const auto map = qOverload<>(&QSignalMapper::map);
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            edit->setText(stored);
            connect(edit, &QLineEdit::textChanged, mapper, map);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            // QVariant reads an empty text, "0" and "false" as false and other texts as true,
            // which fits the "1" and "0" that widgetValue() returns.
            check->setChecked(QVariant(stored).toBool());
            connect(check, &QCheckBox::toggled, mapper, map);
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            group->setChecked(QVariant(stored).toBool());
            connect(group, &QGroupBox::toggled, mapper, map);
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            int index = -1;
            for (int item = 0; item < combo->count(); ++item) {
                if (combo->itemText(item) == stored)
                    index = item;
            }
            // A stored text that is not in the combo shows the first item, yet the key is not
            // marked as changed, so the stored value stays until another item is picked. A list
            // below gets no such fallback.
            if (index < 0 && combo->count() > 0)
                index = 0;
            combo->setCurrentIndex(index);
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), mapper, map);
        } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
            int row = -1;
            for (int item = 0; item < list->count(); ++item) {
                if (list->item(item)->text() == stored)
                    row = item;
            }
            if (row >= 0)
                list->setCurrentRow(row);
            connect(list, &QListWidget::currentRowChanged, mapper, map);
        } else {
            continue;
        }
        mapper->setMapping(widget, SettingKey::getName(key));
    }
    connect(mapper, &QSignalMapper::mappedString, this, &SettingsWidget::paramChanged);
    changedKeys.clear();
}

void SettingsWidget::paramChanged(QString name)
{
    const SettingKey::Id key = SettingKey::getId(name);
    // Keys are noted once, in the order of their first change. Typing the old value back does not
    // remove a key, so it is written again on Save.
    if (!changedKeys.contains(key))
        changedKeys << key;
}

QWidget *SettingsWidget::keyWidget(SettingKey::Id key) const
{
    return content->getPages()->findChild<QWidget *>(SettingKey::getName(key));
}

QString SettingsWidget::widgetValue(QWidget *widget, bool &known) const
{
    // Tells a real empty value from no value: an empty line edit gives an empty text with known
    // true, while a list without a current row ends with known false and is skipped on saving.
    known = true;
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        return group->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *list = qobject_cast<QListWidget *>(widget)) {
        if (QListWidgetItem *item = list->currentItem())
            return item->text();
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        return combo->currentText();
    }
    known = false;
    return QString();
}

QString SettingsWidget::checkValues() const
{
    const auto caption = [this](const char *labelName) {
        const auto *label = content->findChild<QLabel *>(QString::fromLatin1(labelName));
        return label ? label->text() : QString();
    };
    const auto text = [this](SettingKey::Id key) {
        const auto *edit = qobject_cast<QLineEdit *>(keyWidget(key));
        return edit ? edit->text().trimmed() : QString();
    };
    if (changedKeys.contains(SettingKey::uri__gateUrl)) {
        const QUrl url(text(SettingKey::uri__gateUrl), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || url.host().isEmpty())
            return tr("%1: enter an absolute http or https address with a host, as https://host/path")
                .arg(caption("gateUrlLabel"));
    }
    bool proxyChanged = false;
    // The proxy fields are judged together: editing just the user also checks host and port as
    // they now stand in the form. With the proxy switched off both may stay empty.
    for (SettingKey::Id key : proxyKeys)
        proxyChanged = proxyChanged || changedKeys.contains(key);
    const auto *useProxy = qobject_cast<QGroupBox *>(keyWidget(SettingKey::proxy__useProxy));
    if (proxyChanged && useProxy && useProxy->isChecked()) {
        if (text(SettingKey::proxy__host).isEmpty())
            return tr("%1: enter the host of the proxy").arg(caption("hostLabel"));
        bool number = false;
        const int port = text(SettingKey::proxy__port).toInt(&number);
        // "80a" fails the conversion, while "0" and "70000" convert but fall outside the range.
        if (!number || port < 1 || port > 65535)
            return tr("%1: enter a whole number from 1 to 65535").arg(caption("portLabel"));
    }
    return QString();
}

void SettingsWidget::showProblem(const QString &text)
{
    setText(text);
    if (QLabel *label = getTextLabel())
        label->setStyleSheet(QStringLiteral("color: #f52a55;"));
}

bool SettingsWidget::saveSetting()
{
    LOG_FN(Log::DefaultLogger);
    const QString refused = checkValues();
    if (!refused.isEmpty()) {
        LOG_INFO(Log::DefaultLogger, QStringLiteral("Settings not saved: a value was refused"));
        showProblem(refused);
        return false;
    }
    const auto store = settings();
    QStringList failed;
    // One failed write does not stop the others. Without a store each key that has a value counts
    // as failed.
    for (SettingKey::Id key : qAsConst(changedKeys)) {
        QWidget *widget = keyWidget(key);
        bool known = false;
        const QString value = widget ? widgetValue(widget, known) : QString();
        if (!known)
            continue;
        if (!store || !store->setValue(key, value))
            failed << SettingKey::getName(key);
    }
    if (!failed.isEmpty()) {
        // Only the names of the keys are logged, never their values, since the proxy password may
        // be among them.
        LOG_ERROR(Log::DefaultLogger, QStringLiteral("Settings not written: %1").arg(failed.join(QStringLiteral(", "))));
        showProblem(tr("The settings could not be saved (%1): the settings file cannot be written.")
                        .arg(failed.join(QStringLiteral(", "))));
        // changedKeys is kept here, so the next Save tries all of these keys again and applies
        // them once they are written.
        return false;
    }

    // The values are read back from the store, not from the widgets. Proxy keys only raise a flag,
    // so editing host and port together leads to one setProxy() call with the complete set.
    bool proxyChanged = false;
    for (SettingKey::Id key : qAsConst(changedKeys)) {
        if (!store)
            break;
        if (key == SettingKey::printers__defaultPrinter)
            DeviceHub::DevicesManager::instance()->setSystemPrinter(store->value(key));
        else if (key == SettingKey::scanners__driver)
            DeviceHub::DevicesManager::instance()->setScannerDriver(store->value(key));
        else if (proxyKeys.contains(key))
            proxyChanged = true;
    }
    if (proxyChanged && store) {
        const auto http = InstanceHolder::instance()->get<AbstractHttpManager>(QStringLiteral("httpmanager"));
        if (http)
            http->setProxy(store->value(SettingKey::proxy__useProxy).toInt() != 0, store->value(SettingKey::proxy__host),
                           store->value(SettingKey::proxy__port).toInt(), store->value(SettingKey::proxy__user),
                           store->value(SettingKey::proxy__pwd));
    }
    changedKeys.clear();
    // An empty text removes the message left by an earlier refused attempt.
    showProblem(QString());
    return true;
}

void SettingsWidget::onSaveClick()
{
    // The constructor connects closeButtonClicked to onCloseSettings(), so a good save closes the
    // same way as Cancel. After a refusal the window stays open with its message.
    if (saveSetting())
        emit closeButtonClicked();
}

void SettingsWidget::onCancelClick()
{
    emit closeButtonClicked();
}

void SettingsWidget::onCloseSettings()
{
    // While a search runs, closeSettings is not emitted here: the wish to close is noted in
    // closePending and the scan is told to stop.
    if (detector) {
        closePending = true;
        detector->stopScan();
        return;
    }
    emit closeSettings();
}

void SettingsWidget::onLangChange(int id)
{
    const QString code = id <= 0 ? QStringLiteral("en") : QStringLiteral("ru");
    const auto store = settings();
    if (!store)
        return;
    // Stored before the signal goes out, so that a handler reading the setting finds the new code.
    store->setValue(SettingKey::main__language, code);
    emit store->changeLanguage(code);
}
