// The Russian translation against the build: lupdate run afresh over the program's sources must find
// nothing that language/lang_ru.ts lacks, leaves unfinished or keeps only as obsolete, and every
// translation keeps its placeholders, accelerators and plural forms. Then the real main window,
// offscreen over the real store, is switched "Ру" and back "En" by the settings window's buttons,
// with the compiled translation loaded from where the program loads it.
#include "abstractsetting.h"
#include "deskwindow.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "storefixture.h"
#include "userinfo.h"
#include "settingswidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Entry
{
    QString context;
    QString source;
    QString comment;
    bool numerus = false;
    bool unfinished = false;
    bool obsolete = false;
    QStringList translations; // one, or one per plural form
    QString location;

    QString key() const { return context + QChar(0) + source + QChar(0) + comment; }
    QString describe() const
    {
        QString text = QStringLiteral("[%1] \"%2\"").arg(context, source);
        if (!comment.isEmpty())
            text += QStringLiteral(" (%1)").arg(comment);
        if (!location.isEmpty())
            text += QStringLiteral(" at %1").arg(location);
        return text;
    }
};

// The messages of a .ts file by context, source text and disambiguation.
QMap<QString, Entry> readTs(const QString &path, QString &error)
{
    QMap<QString, Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString file_;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            if (xml.isEndElement() && xml.name() == QLatin1String("message"))
                entries.insert(entry.key(), entry);
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            entry = Entry();
            entry.context = context;
            entry.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("location")) {
            const auto attributes = xml.attributes();
            if (attributes.hasAttribute(QLatin1String("filename")))
                file_ = attributes.value(QLatin1String("filename")).toString();
            if (entry.location.isEmpty())
                entry.location = file_;
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            entry.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QStringRef type = xml.attributes().value(QLatin1String("type"));
            entry.unfinished = type == QLatin1String("unfinished");
            entry.obsolete = type == QLatin1String("obsolete") || type == QLatin1String("vanished");
            if (!entry.numerus)
                entry.translations << xml.readElementText();
        } else if (name == QLatin1String("numerusform")) {
            entry.translations << xml.readElementText();
        }
    }
    if (xml.hasError())
        error = QStringLiteral("%1: %2 at line %3").arg(path, xml.errorString()).arg(xml.lineNumber());
    return entries;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QStringList placeholders(const QString &text)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("%(\\d+|n)")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(0);
    return sorted(found);
}

// "&&" is a literal ampersand, "&x" marks the accelerator x.
int accelerators(const QString &text)
{
    QString rest = text;
    rest.remove(QStringLiteral("&&"));
    return int(rest.count(QRegularExpression(QStringLiteral("&(?![a-z]+;|#)"))));
}

QString report(const QString &what, const QStringList &items)
{
    return items.isEmpty() ? QString()
                           : QStringLiteral("%1 (%2):\n  %3\n").arg(what).arg(items.size()).arg(items.join(QStringLiteral("\n  ")));
}

QString languageFile(const QString &code)
{
    // The program's working folder is bin/; it loads "../language/lang_" + the language.
    return QDir(QStringLiteral(VELTO_BIN_DIR)).absoluteFilePath(QStringLiteral("../language/lang_") + code);
}

QString plain(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.simplified();
}

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void coversEveryText();
    void translationsKeepTheirForm();
    void compiledBesideTheHelp();
    void switchRetranslatesMainWindow_data();
    void switchRetranslatesMainWindow();
    void noTextLeftInTheOtherLanguage();

private:
    void setLanguage(const QString &code);
    void clickLanguage(const QString &button);
    QStringList visibleTexts() const;

    QMap<QString, Entry> m_shipped;
    QMap<QString, Entry> m_fresh;
    QString m_freshError;
    QTemporaryDir m_data;
    QSharedPointer<AbstractDb> m_store;
    QSharedPointer<IniSetting> m_settings;
    UserInfo m_user;
    DeskWindow *m_window = nullptr;
    SettingsWidget *m_settingsWindow = nullptr;
    QTranslator *m_translator = nullptr;
};

void TestTranslation::initTestCase()
{
    QString error;
    m_shipped = readTs(QStringLiteral(VELTO_TRANSLATION_SOURCE), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString freshTs = work.filePath(QStringLiteral("lang_ru.ts"));
    QStringList arguments = QStringLiteral(VELTO_LUPDATE_OPTIONS).split(QLatin1Char('|'));
    arguments << QStringLiteral(VELTO_TRANSLATED_FOLDERS).split(QLatin1Char('|'));
    arguments << QStringLiteral("-ts") << freshTs;
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(VELTO_SOURCE_DIR));
    lupdate.start(QStringLiteral(VELTO_LUPDATE), arguments);
    QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());
    m_fresh = readTs(freshTs, m_freshError);
    QVERIFY2(m_freshError.isEmpty(), qPrintable(m_freshError));
    QVERIFY2(m_fresh.size() > 100, "lupdate found almost no texts: wrong folders?");

    // The main window over the real store, as the program opens it after sign-in.
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    const QString databases = m_data.path() + QStringLiteral("/databases");
    QVERIFY2(StoreFixture::copyDatabases(databases, error), qPrintable(error));
    const QSharedPointer<QObject> plugin = StoreFixture::loadedPlugin(QStringLiteral("database"));
    m_store = plugin.dynamicCast<AbstractDb>();
    QVERIFY(m_store);
    QVERIFY(m_store->connectDB(databases));
    InstanceHolder::instance()->put(QStringLiteral("database"), plugin);
    m_settings.reset(new IniSetting(m_data.path() + QStringLiteral("/Config.conf")));
    QVERIFY(m_settings->setValue(SettingKey::main__language, QStringLiteral("en")));
    InstanceHolder::instance()->put(QStringLiteral("settings"), m_settings);
    connect(m_settings.data(), &AbstractSetting::changeLanguage, this, &TestTranslation::setLanguage);

    m_user.userId = 7;
    m_user.pointId = 3;
    m_user.dealerId = 2;
    m_user.currencyId = 643;
    m_user.userName = QStringLiteral("Operator");
    m_user.login = QStringLiteral("operator");
    QVERIFY(m_store->addNewUser(m_user));
    QVERIFY(m_store->setActiveUser(m_user.userId));
    Group group;
    group.groupId = 1;
    group.name = QStringLiteral("Utilities");
    GroupList groups{group};
    QVERIFY(m_store->updateGroup(groups));
    Provider provider;
    provider.providerId = QStringLiteral("100");
    provider.name = QStringLiteral("Water");
    provider.currencyId = 643;
    provider.minAmount = 1;
    provider.maxAmount = 15000;
    provider.commission.percent = 1;
    provider.schemes = QStringList{QStringLiteral("default")};
    provider.groups << group;
    ProviderList providers{provider};
    QVERIFY(m_store->updateProvider(providers, -1));

    m_window = new DeskWindow(&m_user);
    m_window->resize(1280, 855);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_settingsWindow = new SettingsWidget(true);
    m_settingsWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_settingsWindow));
}

void TestTranslation::cleanupTestCase()
{
    delete m_settingsWindow;
    delete m_window;
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
    if (m_store)
        m_store->disconnectDB();
}

// As the main program answers the settings' language change: one translator, replaced each time,
// installed even when its file is missing.
void TestTranslation::setLanguage(const QString &code)
{
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
    m_translator = new QTranslator(this);
    m_translator->load(languageFile(code));
    QCoreApplication::installTranslator(m_translator);
}

void TestTranslation::clickLanguage(const QString &button)
{
    auto *langButton = m_settingsWindow->findChild<QPushButton *>(button);
    QVERIFY2(langButton, qPrintable(button));
    QTest::mouseClick(langButton, Qt::LeftButton);
    QApplication::processEvents();
}

// Every text the operator can read on the main window now: buttons, labels, tabs, tool tips, title.
QStringList TestTranslation::visibleTexts() const
{
    QStringList texts{plain(m_window->windowTitle())};
    const QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(m_window))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << plain(button->text());
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << plain(label->text());
        if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << plain(tabs->tabText(i)) << plain(tabs->tabToolTip(i));
        }
        texts << plain(widget->toolTip());
    }
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

void TestTranslation::coversEveryText()
{
    QStringList missing;
    QStringList unfinished;
    for (const Entry &entry : qAsConst(m_fresh)) {
        const auto shipped = m_shipped.constFind(entry.key());
        if (shipped == m_shipped.constEnd() || shipped->obsolete)
            missing << entry.describe();
        else if (shipped->unfinished || shipped->translations.join(QString()).isEmpty())
            unfinished << shipped->describe();
    }
    QStringList obsolete;
    for (const Entry &entry : qAsConst(m_shipped)) {
        if (!m_fresh.contains(entry.key()))
            obsolete << entry.describe();
    }
    const QString problems = report(QStringLiteral("Texts of the sources missing from lang_ru.ts"), missing)
                             + report(QStringLiteral("Texts left unfinished in lang_ru.ts"), unfinished)
                             + report(QStringLiteral("Texts of lang_ru.ts no longer in the sources"), obsolete);
    QVERIFY2(problems.isEmpty(),
             qPrintable(problems
                        + QStringLiteral("Run `cmake --build build --target lupdate`, translate the new entries of "
                                         "language/lang_ru.ts and commit it.")));
}

void TestTranslation::translationsKeepTheirForm()
{
    QStringList broken;
    for (const Entry &entry : qAsConst(m_shipped)) {
        if (entry.obsolete || entry.unfinished)
            continue;
        if (entry.numerus && entry.translations.size() != 3)
            broken << entry.describe() + QStringLiteral(": Russian needs 3 plural forms");
        for (const QString &translation : entry.translations) {
            QStringList wanted = placeholders(entry.source);
            if (entry.numerus)
                wanted.removeAll(QStringLiteral("%n")); // a form may write the number in words
            QStringList given = placeholders(translation);
            given.removeAll(QStringLiteral("%n"));
            if (given != wanted)
                broken << entry.describe() + QStringLiteral(": placeholders %1 became %2 in \"%3\"")
                                                 .arg(wanted.join(QLatin1Char(' ')), given.join(QLatin1Char(' ')),
                                                      translation);
            if (accelerators(translation) != accelerators(entry.source))
                broken << entry.describe() + QStringLiteral(": accelerator lost in \"%1\"").arg(translation);
            if (translation.count(QLatin1Char('\n')) != entry.source.count(QLatin1Char('\n')))
                broken << entry.describe() + QStringLiteral(": line breaks changed in \"%1\"").arg(translation);
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

void TestTranslation::compiledBesideTheHelp()
{
    const QString qm = languageFile(QStringLiteral("ru")) + QStringLiteral(".qm");
    QVERIFY2(QFile::exists(qm), qPrintable(qm));
    QVERIFY(QFileInfo(qm).dir() == QFileInfo(QStringLiteral(VELTO_HELP_COLLECTION)).dir());
    QTranslator translator;
    QVERIFY(translator.load(languageFile(QStringLiteral("ru"))));
    QCOMPARE(translator.translate("DeskWindow", "Payment"), QStringLiteral("Оплата"));
}

void TestTranslation::switchRetranslatesMainWindow_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("main button") << "toolButtonPayments" << "Payment" << "Оплата";
    QTest::newRow("transfer button") << "toolButtonSendMoney" << "Send Money" << "Отправить перевод";
    QTest::newRow("history button tool tip") << "paymentReport" << "Payments history report" << "Отчёт по платежам";
    QTest::newRow("window title") << "" << "Operator: Operator" << "оператор: Operator";
    QTest::newRow("balance in the title") << "" << "/ Available: 0.00" << "/ Доступно: 0.00";
}

// "Ру" then "En" in the settings window: the open main window follows each time.
void TestTranslation::switchRetranslatesMainWindow()
{
    QFETCH(QString, object);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    const auto textOf = [this, &object]() {
        if (object.isEmpty())
            return m_window->windowTitle();
        QWidget *widget = m_window->findChild<QWidget *>(object);
        if (!widget)
            return QStringLiteral("<no widget %1>").arg(object);
        QString text = widget->toolTip();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text += QLatin1Char('|') + button->text();
        if (auto *label = qobject_cast<QLabel *>(widget))
            text += QLatin1Char('|') + plain(label->text());
        return text;
    };
    QVERIFY2(textOf().contains(english), qPrintable(textOf()));
    clickLanguage(QStringLiteral("langButtonRu"));
    QCOMPARE(m_settings->value(SettingKey::main__language), QStringLiteral("ru"));
    QVERIFY2(textOf().contains(russian), qPrintable(textOf()));
    QVERIFY2(!textOf().contains(english), qPrintable(textOf()));
    clickLanguage(QStringLiteral("langButtonEn"));
    QCOMPARE(m_settings->value(SettingKey::main__language), QStringLiteral("en"));
    QVERIFY2(textOf().contains(english), qPrintable(textOf()));
    QVERIFY2(!textOf().contains(russian), qPrintable(textOf()));
}

// Under "Ру" no visible text is an English source text that has a Russian translation, and under
// "En" none is such a translation. Source texts the program keeps in Russian count as neither.
void TestTranslation::noTextLeftInTheOtherLanguage()
{
    QSet<QString> sources;
    QSet<QString> translatedSources;
    QSet<QString> translations;
    for (const Entry &entry : qAsConst(m_shipped)) {
        sources << plain(entry.source);
        if (entry.numerus || entry.translations.isEmpty() || entry.translations.first() == entry.source)
            continue;
        translatedSources << plain(entry.source);
        translations << plain(entry.translations.first());
    }

    clickLanguage(QStringLiteral("langButtonRu"));
    QStringList english;
    int translated = 0;
    for (const QString &text : visibleTexts()) {
        if (translatedSources.contains(text) && !translations.contains(text))
            english << text;
        translated += translations.contains(text) ? 1 : 0;
    }
    QVERIFY2(translated >= 5, "the main window shows almost no translated text: is the translation loaded?");
    clickLanguage(QStringLiteral("langButtonEn"));
    QStringList russian;
    for (const QString &text : visibleTexts()) {
        if (translations.contains(text) && !sources.contains(text))
            russian << text;
    }
    QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("English under \"Ру\": ") + english.join(QStringLiteral(", "))));
    QVERIFY2(russian.isEmpty(), qPrintable(QStringLiteral("Russian under \"En\": ") + russian.join(QStringLiteral(", "))));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestTranslation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translation.moc"
