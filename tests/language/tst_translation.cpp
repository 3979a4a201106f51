// The translations against the build: lupdate run afresh over the program's sources must find nothing
// that language/lang_ru.ts lacks, leaves unfinished or keeps only as obsolete; every source text
// written in Russian has a finished English translation in language/lang_en.ts, and no English
// translation holds a Russian letter; every translation keeps its placeholders, accelerators and
// plural forms. Then the real main window, offscreen over the real store, is switched "Ру" and back
// "En" by the settings window's buttons, with the compiled translations (and Qt's own) loaded from
// where the program loads them, and the English main window, reports, settings and the help window's
// own texts show no Russian.
#include "abstractsetting.h"
#include "datecombobox.h"
#include "deskwindow.h"
#include "dialogwidget.h"
#include "helpview.h"
#include "inisetting.h"
#include "instanceholder.h"
#include "storefixture.h"
#include "userinfo.h"
#include "settingswidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// The sign-in message of a receipt printer not found, as the source writes it.
const char PrinterNotFound[] = "Device %1 not found\n Open \"Settings\" > \"Printer setup\" > \"Receipt printer\" to "
                               "setup receipt printer";

// One message of a catalogue. The strings and flags come straight from the .ts file; key() gives
// the message its identity in the maps and describe() the line a failed check prints.
struct Entry
{
    QString context;
    QString source;
    QString comment;
    bool numerus = false;
    bool unfinished = false;
    bool obsolete = false;
    QStringList translations; // one, or one per plural form
    // The first file the message is found in, without its line; it is only printed by describe()
    // and takes no part in key(), so moving a text between files of the same context changes
    // nothing.
    QString location;

    // The null character between the parts keeps them apart: context "ab" with source "c" and
    // context "a" with source "bc" would join to the same string without it. The comment belongs
    // to the key because one source text may have a translation for each disambiguation.
    QString key() const { return context + QChar(0) + source + QChar(0) + comment; }
    QString describe() const
    {
        // Both values go in through one arg call, which replaces the markers in a single pass.
        // With chained calls a "%1" inside the source text itself could be taken for a marker.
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
    // The reader makes one pass with a single Entry as its accumulator: the start of a message
    // resets it, the elements inside fill it and the end of the message stores it. Two messages
    // with the same key leave the later one in the map.
    QMap<QString, Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The error string is written only on failure and never cleared here, so a caller that
        // reuses one string has to check it after each call, as initTestCase does. The map
        // returned with this error is empty.
        error = QStringLiteral("cannot read %1").arg(path);
        return entries;
    }
    QXmlStreamReader xml(&file);
    // The context and the last file name live outside the loop because the messages after them
    // depend on them: a context's name stands once, ahead of its messages.
    QString context;
    QString file_;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            // The end tag is the first moment at which the source, comment and translations have
            // all been read, and so the key is complete. The end tags of the text elements do not
            // arrive here, since readElementText consumes them.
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
            // Read at the start of the message because the translation element further down is
            // handled in one of two ways depending on it.
            entry.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("location")) {
            // A location may leave out its file name when it is the same as the one before, so the
            // last name seen is kept, across messages too. Of several locations the first one
            // stays in the entry.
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
            // The type is turned into flags before readElementText moves the reader on. An element
            // without a type compares unequal to all three words, which makes the message finished
            // and current.
            const QStringRef type = xml.attributes().value(QLatin1String("type"));
            entry.unfinished = type == QLatin1String("unfinished");
            entry.obsolete = type == QLatin1String("obsolete") || type == QLatin1String("vanished");
            // A plural message holds its texts in numerusform children, and readElementText treats
            // a child element as an error by default. Its translation element is therefore not
            // read here, and the children are picked up one by one below.
            if (!entry.numerus)
                entry.translations << xml.readElementText();
        } else if (name == QLatin1String("numerusform")) {
            entry.translations << xml.readElementText();
        }
    }
    // Broken XML ends the loop as well, since atEnd() is true after an error. The entries read up
    // to that point are still returned, so the error string is what tells a whole catalogue from a
    // part of one.
    if (xml.hasError())
        error = QStringLiteral("%1: %2 at line %3").arg(path, xml.errorString()).arg(xml.lineNumber());
    return entries;
}

// Takes the list by value, so the caller's own list keeps its order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The result is sorted so that a translation may put its placeholders in another order: "%2 of %1"
// and "%1 of %2" both give %1, %2. Repeated ones are kept, so using %1 twice differs from using it
// once.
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
    // The doubled ampersands go first, or their second half would count as a marker. The lookahead
    // then skips HTML entities such as "&nbsp;" and "&#39;". "Save && &close" becomes "Save
    // &close" and counts 1.
    QString rest = text;
    rest.remove(QStringLiteral("&&"));
    return int(rest.count(QRegularExpression(QStringLiteral("&(?![a-z]+;|#)"))));
}

// An empty list gives an empty string, so the callers can add several reports together and take an
// empty sum for success. The items are inserted last, which leaves any "%1" inside them as it is.
// Two items a and b under "Missing" give "Missing (2):" and then a line for each.
QString report(const QString &what, const QStringList &items)
{
    return items.isEmpty() ? QString()
                           : QStringLiteral("%1 (%2):\n  %3\n").arg(what).arg(items.size()).arg(items.join(QStringLiteral("\n  ")));
}

// The path comes back without a suffix: QTranslator::load tries ".qm" by itself, while a check on
// the file's existence has to add it.
QString languageFile(const QString &code)
{
    // The program's working folder is bin/; it loads "../language/lang_" + the language.
    return QDir(QStringLiteral(VELTO_BIN_DIR)).absoluteFilePath(QStringLiteral("../language/lang_") + code);
}

// Tags are removed first and blanks collapsed afterwards, so the gaps left by tags and the line
// breaks inside a caption shrink to single spaces. A text compared with what visibleTexts returns
// has to pass through here too, or a caption of two lines would never match.
QString plain(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.simplified();
}

// The range is the whole Cyrillic block of Unicode, so the letter ё, which lies outside а to я, is
// found as well. The expression is static and is compiled once for the many texts checked.
bool hasCyrillic(const QString &text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

// The texts among these that hold a Russian letter.
QStringList russianIn(const QStringList &texts)
{
    QStringList found;
    for (const QString &text : texts) {
        if (hasCyrillic(text))
            found << text;
    }
    return found;
}

// Every text a person can read on the window and its visible children now: title, buttons, labels,
// group titles, fields and their hints, list and table headers, tabs, tool tips.
QStringList visibleTexts(const QWidget *window)
{
    // The window's own title and tool tip are taken separately, because findChildren returns
    // descendants only and not the widget it is called on.
    QStringList texts{plain(window->windowTitle()), plain(window->toolTip())};
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // isVisibleTo asks whether the child would show if the window did. Pages hidden inside a
        // stack are left out, yet a window that was never shown can still be read, as
        // qtTextsFollowTheLanguage does.
        if (!widget->isVisibleTo(window))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << plain(button->text());
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << plain(label->text());
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            texts << plain(group->title());
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            texts << plain(edit->placeholderText());
        if (auto *edit = qobject_cast<QTextEdit *>(widget))
            texts << plain(edit->placeholderText());
        if (auto *edit = qobject_cast<QPlainTextEdit *>(widget))
            texts << plain(edit->placeholderText());
        // All the items are read, not just the chosen one, since the operator sees them on opening
        // the list.
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << plain(combo->itemText(i));
        }
        // Only the horizontal headers are read. The rows are data and not texts of the program's
        // screens, so whatever they hold does not reach the language checks.
        if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            if (const QAbstractItemModel *model = view->model()) {
                for (int i = 0; i < model->columnCount(); ++i)
                    texts << plain(model->headerData(i, Qt::Horizontal).toString());
            }
        }
        // A QTabWidget needs no case of its own: its tab bar is a QTabBar child, which the
        // recursive findChildren returns.
        if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << plain(tabs->tabText(i)) << plain(tabs->tabToolTip(i));
        }
        texts << plain(widget->toolTip());
    }
    // Most widgets have no tool tip and many have no caption, so empty strings pile up; they and
    // the repeats go, which keeps the failure messages readable and makes a count of texts a count
    // of different ones.
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase before them and
// cleanupTestCase after. All of them share one pair of windows, one store and one installed
// language. The tests that read a screen pick the language first, except
// switchRetranslatesMainWindow, which expects to start in English.
class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void coversEveryText();
    void englishCoversEveryRussianText();
    void translationsKeepTheirForm_data();
    void translationsKeepTheirForm();
    void compiledBesideTheHelp();
    void switchRetranslatesMainWindow_data();
    void switchRetranslatesMainWindow();
    void noTextLeftInTheOtherLanguage();
    void englishScreensShowNoRussian();
    void creditedAmountInEnglish_data();
    void creditedAmountInEnglish();
    void englishSpelledRight_data();
    void englishSpelledRight();
    void shownTextsHaveNoStrayBlanks_data();
    void shownTextsHaveNoStrayBlanks();
    void printerMessageNamesTheSettingsAsShown_data();
    void printerMessageNamesTheSettingsAsShown();
    void reportPeriodInEnglish();
    void qtTextsFollowTheLanguage();
    void helpWindowFollowsTheLanguage();

private:
    void setLanguage(const QString &code);
    void clickLanguage(const QString &button);
    QStringList reportTexts(const char *reportButton);
    QStringList settingsTexts();

    // The catalogue of the source tree for Russian, the one for English and the one lupdate has
    // just written, each by Entry::key(). They are filled in initTestCase and only read
    // afterwards, so the tests can compare them by key in either direction.
    QMap<QString, Entry> m_shipped;
    QMap<QString, Entry> m_shippedEnglish;
    QMap<QString, Entry> m_fresh;
    QString m_freshError;
    // Holds the copied databases and the settings file, and is deleted with the test object.
    // Members are destroyed in reverse order, so the pointers to the store and the settings
    // declared below are released before the folder goes.
    QTemporaryDir m_data;
    QSharedPointer<AbstractDb> m_store;
    QSharedPointer<IniSetting> m_settings;
    // The main window is given the address of this member, so it must stay in place until
    // cleanupTestCase has deleted the window.
    UserInfo m_user;
    DeskWindow *m_window = nullptr;
    SettingsWidget *m_settingsWindow = nullptr;
    // The translators installed at the moment, ours and Qt's. Both are null until the first
    // setLanguage, which from then on removes and deletes the old pair before it makes a new one.
    QTranslator *m_translator = nullptr;
    QTranslator *m_qtTranslator = nullptr;
};

void TestTranslation::initTestCase()
{
    QString error;
    m_shipped = readTs(QStringLiteral(VELTO_TRANSLATION_SOURCE), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_shippedEnglish = readTs(QStringLiteral(VELTO_TRANSLATION_SOURCE_EN), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The fresh catalogue is needed only until it has been read into m_fresh, so its folder may
    // vanish at the end of this method.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString freshTs = work.filePath(QStringLiteral("lang_ru.ts"));
    // The build passes the options and the folders as single strings with "|" between the parts.
    // Splitting them gives lupdate separate arguments, with no shell and no quoting in between.
    QStringList arguments = QStringLiteral(VELTO_LUPDATE_OPTIONS).split(QLatin1Char('|'));
    arguments << QStringLiteral(VELTO_TRANSLATED_FOLDERS).split(QLatin1Char('|'));
    arguments << QStringLiteral("-ts") << freshTs;
    QProcess lupdate;
    // Folders given as relative paths are looked up from the working directory, so lupdate has to
    // start in the source folder wherever the test itself was started.
    lupdate.setWorkingDirectory(QStringLiteral(VELTO_SOURCE_DIR));
    lupdate.start(QStringLiteral(VELTO_LUPDATE), arguments);
    // Waits up to two minutes. The result is also false if the program could not be started at
    // all, so a wrong path to lupdate ends here too.
    QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());
    m_fresh = readTs(freshTs, m_freshError);
    QVERIFY2(m_freshError.isEmpty(), qPrintable(m_freshError));
    // With an empty m_fresh the loops that look for missing translations would have nothing to go
    // through and would report nothing. A lower bound turns a wrong list of folders into a failure
    // at the start.
    QVERIFY2(m_fresh.size() > 100, "lupdate found almost no texts: wrong folders?");

    // The main window over the real store, as the program opens it after sign-in.
    QVERIFY(m_data.isValid());
    // Set before the store is opened or a window is made, so that code asking for the XDG data
    // folder gets the temporary one and not that of the person running the test.
    qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    const QString databases = m_data.path() + QStringLiteral("/databases");
    QVERIFY2(StoreFixture::copyDatabases(databases, error), qPrintable(error));
    // The cast shares ownership with the plugin pointer, so m_store and the instance holder refer
    // to one object. It gives null if the plugin is not an AbstractDb, which the next check
    // catches.
    const QSharedPointer<QObject> plugin = StoreFixture::loadedPlugin(QStringLiteral("database"));
    m_store = plugin.dynamicCast<AbstractDb>();
    QVERIFY(m_store);
    QVERIFY(m_store->connectDB(databases));
    // The store and the settings are put in the holder before the windows are built, since the
    // constructors further down are given neither of them.
    InstanceHolder::instance()->put(QStringLiteral("database"), plugin);
    m_settings.reset(new IniSetting(m_data.path() + QStringLiteral("/Config.conf")));
    // Written before the signal is connected, so this first change does not reach setLanguage; the
    // direct call after the connection loads the language instead.
    QVERIFY(m_settings->setValue(SettingKey::main__language, QStringLiteral("en")));
    InstanceHolder::instance()->put(QStringLiteral("settings"), m_settings);
    // From here on a language button in the settings window is enough to change the translators:
    // the stored setting changes, the signal fires and setLanguage runs.
    connect(m_settings.data(), &AbstractSetting::changeLanguage, this, &TestTranslation::setLanguage);
    // As the program starts: the language of the settings loaded before the first window.
    setLanguage(QStringLiteral("en"));

    m_user.userId = 7;
    m_user.pointId = 3;
    m_user.dealerId = 2;
    m_user.currencyId = 643;
    // This name is part of the window title, so the title row of switchRetranslatesMainWindow
    // expects it after the colon in both languages. Changing it here means changing that row.
    m_user.userName = QStringLiteral("Operator");
    m_user.login = QStringLiteral("operator");
    // The user has to be in the store before the next line can make it the active one by its id.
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
    // Ties the provider to the group stored just above; both use the same Group value, so the id
    // cannot differ.
    provider.groups << group;
    ProviderList providers{provider};
    QVERIFY(m_store->updateProvider(providers, -1));

    // Created after the translators, the store and the active user are in place. Both windows stay
    // open for the whole run, because the tests are about texts changing in windows that already
    // exist.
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
    // The windows go before the translators, so removing a translator has no open window left to
    // retranslate, and before the store is disconnected. If initTestCase stopped early the
    // pointers are still null, and deleting null does nothing.
    delete m_settingsWindow;
    delete m_window;
    for (QTranslator *translator : {m_translator, m_qtTranslator}) {
        if (translator)
            QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    // The store is null when the plugin could not be loaded or cast, and this method runs even
    // then.
    if (m_store)
        m_store->disconnectDB();
}

// As the main program answers the settings' language change (Starter::setLanguage): Qt's own
// translation of the language where Qt has one, then ours, installed even when its file is missing;
// both replace the previous language's.
void TestTranslation::setLanguage(const QString &code)
{
    // The loop goes over the addresses of the members and not their values, so that it can set
    // them to null. A translator is removed from the application before it is deleted, and both
    // old ones are gone before a new one is installed.
    for (QTranslator **translator : {&m_translator, &m_qtTranslator}) {
        if (*translator) {
            QCoreApplication::removeTranslator(*translator);
            delete *translator;
            *translator = nullptr;
        }
    }
    m_qtTranslator = new QTranslator(this);
    // A translator whose file was not found is not installed, but the object stays in the member
    // and the next switch deletes it. Removing one that was never installed does no harm.
    if (m_qtTranslator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qtTranslator);
    m_translator = new QTranslator(this);
    m_translator->load(languageFile(code));
    // Qt asks the translator installed last first, so installing ours after Qt's lets our texts
    // win where both have an entry.
    QCoreApplication::installTranslator(m_translator);
}

// One click runs the whole chain: the settings window stores the language, m_settings emits
// changeLanguage and setLanguage swaps the translators. The test goes through the button, and not
// straight to setLanguage, to cover that chain.
void TestTranslation::clickLanguage(const QString &button)
{
    auto *langButton = m_settingsWindow->findChild<QPushButton *>(button);
    QVERIFY2(langButton, qPrintable(button));
    QTest::mouseClick(langButton, Qt::LeftButton);
    // Qt passes a language change on to the top-level windows through posted events. Until those
    // are delivered the windows may still show the old texts, so they have to be processed before
    // a test reads anything.
    QApplication::processEvents();
}

// The main window's report page, opened by its button (payments or cash flow), and back.
QStringList TestTranslation::reportTexts(const char *reportButton)
{
    // Failures come back as texts in angle brackets instead of ending the test here. The caller
    // then finds its expected text lacking and prints the list, marker included.
    auto *open = m_window->findChild<QAbstractButton *>(QLatin1String(reportButton));
    auto *report = m_window->findChild<QWidget *>(QStringLiteral("ReportWidget"));
    if (!open || !report)
        return {QStringLiteral("<no report button %1 or report>").arg(QLatin1String(reportButton))};
    open->click();
    QApplication::processEvents();
    QStringList texts = visibleTexts(m_window);
    if (!report->isVisibleTo(m_window))
        texts << QStringLiteral("<the report did not open>");
    // Going back returns the main window to its first page, so the next report is opened from the
    // same state and later tests read the main page.
    if (auto *back = report->findChild<QAbstractButton *>(QStringLiteral("backButton")))
        back->click();
    QApplication::processEvents();
    return texts;
}

// Every page of the settings window and every tab of the printing page, each shown in turn.
QStringList TestTranslation::settingsTexts()
{
    // Shows each page by its button and collects what is visible then, since visibleTexts skips
    // the pages that are hidden. A missing button leaves a marker in the list and the other pages
    // are still read.
    QStringList texts;
    for (const char *page : {"printerButton", "networkButton", "feedbackButton", "personalButton"}) {
        auto *button = m_settingsWindow->findChild<QAbstractButton *>(QLatin1String(page));
        if (!button) {
            texts << QStringLiteral("<no page button %1>").arg(QLatin1String(page));
            continue;
        }
        button->click();
        QApplication::processEvents();
        texts << visibleTexts(m_settingsWindow);
        // findChild returns the tab widget whichever page is shown, so its visibility tells
        // whether this is the page that has the tabs. On the other pages there is nothing more to
        // step through.
        auto *tabs = m_settingsWindow->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        if (!tabs || !tabs->isVisibleTo(m_settingsWindow))
            continue;
        // The tab that was open is remembered and put back after the loop, so reading the texts
        // leaves the window as it was found.
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            texts << visibleTexts(m_settingsWindow);
        }
        tabs->setCurrentIndex(current);
    }
    // The window's title and page buttons are read again with every page and tab, hence the
    // repeats.
    texts.removeDuplicates();
    return texts;
}

// Compares the catalogues in both directions: from the fresh one to the shipped one for texts
// missing or unfinished, and back for texts the sources no longer have. All the problems are
// gathered first, so one run lists everything there is to translate.
void TestTranslation::coversEveryText()
{
    QStringList missing;
    QStringList unfinished;
    for (const Entry &entry : qAsConst(m_fresh)) {
        const auto shipped = m_shipped.constFind(entry.key());
        // An entry marked obsolete counts as missing, because the sources use its text while the
        // catalogue has put it aside.
        if (shipped == m_shipped.constEnd() || shipped->obsolete)
            missing << entry.describe();
        else if (shipped->unfinished || shipped->translations.join(QString()).isEmpty())
            unfinished << shipped->describe();
    }
    QStringList obsolete;
    // Goes by whether the key is in the fresh catalogue and not by the obsolete mark, so an entry
    // already marked obsolete is reported for as long as it stays in the file.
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

// The English catalogue translates the source texts written in Russian, each one finished; the English
// source texts need no entry there (Qt shows them as written), so that adding one asks nothing of it.
// No English translation, finished or not, holds a Russian letter.
void TestTranslation::englishCoversEveryRussianText()
{
    // Four lists that each start empty: the first two come from the fresh catalogue, the other two
    // from the shipped English one, and one failure message shows them all.
    QStringList missing;
    QStringList unfinished;
    for (const Entry &entry : qAsConst(m_fresh)) {
        if (!hasCyrillic(entry.source))
            continue;
        const auto shipped = m_shippedEnglish.constFind(entry.key());
        if (shipped == m_shippedEnglish.constEnd() || shipped->obsolete)
            missing << entry.describe();
        else if (shipped->unfinished || shipped->translations.join(QString()).isEmpty())
            unfinished << shipped->describe();
    }
    QStringList russian;
    QStringList stale;
    for (const Entry &entry : qAsConst(m_shippedEnglish)) {
        for (const QString &translation : entry.translations) {
            if (hasCyrillic(translation))
                russian << entry.describe() + QStringLiteral(": \"%1\"").arg(translation);
        }
        // Only entries with a finished translation can be stale. Those for English source texts
        // are normally left empty, so when such a text leaves the sources nothing has to be done
        // here.
        const bool translated = !entry.obsolete && !entry.unfinished && !entry.translations.join(QString()).isEmpty();
        if (translated && !m_fresh.contains(entry.key()))
            stale << entry.describe();
    }
    const QString problems =
        report(QStringLiteral("Source texts in Russian missing from lang_en.ts"), missing)
        + report(QStringLiteral("Source texts in Russian left unfinished in lang_en.ts"), unfinished)
        + report(QStringLiteral("English translations with Russian letters in lang_en.ts"), russian)
        + report(QStringLiteral("Translations of lang_en.ts whose text is no longer in the sources"), stale);
    QVERIFY2(problems.isEmpty(),
             qPrintable(problems
                        + QStringLiteral("Run `cmake --build build --target lupdate`, translate into English the "
                                         "entries of language/lang_en.ts whose source text is written in Russian "
                                         "and commit it.")));
}

// The number of forms is that of the language: Russian has three (1 файл, 2 файла, 5 файлов),
// English two (1 file, 2 files).
void TestTranslation::translationsKeepTheirForm_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("pluralForms");
    QTest::newRow("lang_ru.ts") << QStringLiteral("ru") << 3;
    QTest::newRow("lang_en.ts") << QStringLiteral("en") << 2;
}

void TestTranslation::translationsKeepTheirForm()
{
    QFETCH(QString, language);
    QFETCH(int, pluralForms);
    const QMap<QString, Entry> &entries = language == QLatin1String("ru") ? m_shipped : m_shippedEnglish;
    QStringList broken;
    for (const Entry &entry : entries) {
        // Unfinished entries have no final form to check, and coversEveryText or
        // englishCoversEveryRussianText reports those that matter.
        if (entry.obsolete || entry.unfinished)
            continue;
        // A form too few or too many is caught here: a Russian plural message with two numerusform
        // elements gives 2 against the 3 needed.
        if (entry.numerus && entry.translations.size() != pluralForms)
            broken << entry.describe() + QStringLiteral(": %1 plural forms needed").arg(pluralForms);
        for (const QString &translation : entry.translations) {
            QStringList wanted = placeholders(entry.source);
            if (entry.numerus)
                wanted.removeAll(QStringLiteral("%n")); // a form may write the number in words
            // Every plural form is checked by itself against the source. With "%1 to %2" as the
            // source, "%2 … %1" passes since both lists are sorted, while a translation with %1
            // alone gives "placeholders %1 %2 became %1".
            QStringList given = placeholders(translation);
            given.removeAll(QStringLiteral("%n"));
            if (given != wanted)
                broken << entry.describe() + QStringLiteral(": placeholders %1 became %2 in \"%3\"")
                                                 .arg(wanted.join(QLatin1Char(' ')), given.join(QLatin1Char(' ')),
                                                      translation);
            // Only the number of markers is compared, since the letter itself has to differ
            // between alphabets: "&Save" and "&Сохранить" both count 1.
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
    for (const QString &code : {QStringLiteral("ru"), QStringLiteral("en")}) {
        const QString qm = languageFile(code) + QStringLiteral(".qm");
        QVERIFY2(QFile::exists(qm), qPrintable(qm));
        // Comparing QDir objects resolves the paths of existing folders, so "bin/../language"
        // equals the direct path to the same folder. A comparison of the two strings would fail.
        QVERIFY(QFileInfo(qm).dir() == QFileInfo(QStringLiteral(VELTO_HELP_COLLECTION)).dir());
    }
    // These translators are local and never installed. The answers therefore come from the
    // compiled files alone, whatever language the application is in at this point.
    QTranslator russian;
    QVERIFY(russian.load(languageFile(QStringLiteral("ru"))));
    QCOMPARE(russian.translate("DeskWindow", "Payment"), QStringLiteral("Оплата"));
    QTranslator english;
    QVERIFY(english.load(languageFile(QStringLiteral("en"))));
    QCOMPARE(english.translate("DeskWindow", "Оплата"), QStringLiteral("Payment"));
    // The English source texts, left unfinished there, are not compiled: Qt shows them as written.
    QCOMPARE(english.translate("DeskWindow", "Payment"), QString());
}

void TestTranslation::switchRetranslatesMainWindow_data()
{
    // An empty object name stands for the window's own title. The two texts are looked for as
    // parts of what the object shows, so a row may give just a piece of the title.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("main button") << "toolButtonPayments" << "Payment" << "Оплата";
    QTest::newRow("transfer button") << "toolButtonSendMoney" << "Send Money" << "Отправить перевод";
    QTest::newRow("history button tool tip") << "paymentReport" << "Payments history report" << "Отчёт по платежам";
    QTest::newRow("window title") << "" << "Operator: Operator" << "оператор: Operator";
    QTest::newRow("balance in the title") << "" << "/ Available: 0.00" << "/ Доступно: 0.00";
    // Texts written in Russian in the sources: English through lang_en.
    QTest::newRow("payment caption") << "labelPayment" << "Payment" << "Оплата";
    QTest::newRow("payments panel") << "labelPayments" << "Payments" << "Платежи";
    QTest::newRow("balance tag") << "labelBalanceText" << "Balance" << "Баланс";
}

// "Ру" then "En" in the settings window: the open main window follows each time.
void TestTranslation::switchRetranslatesMainWindow()
{
    QFETCH(QString, object);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    // Looks the widget up and reads it anew on every call, so one lambda serves before and after
    // each switch. The tool tip comes first, then a bar and the caption; a row can thus name
    // either one without saying which.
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
    // The starting point has to be English: a row whose text was wrong from the beginning fails
    // here, before any switch.
    QVERIFY2(textOf().contains(english), qPrintable(textOf()));
    clickLanguage(QStringLiteral("langButtonRu"));
    QCOMPARE(m_settings->value(SettingKey::main__language), QStringLiteral("ru"));
    QVERIFY2(textOf().contains(russian), qPrintable(textOf()));
    // Finding the new text is not enough, because the tool tip and the caption are joined and one
    // of them could have stayed behind in the old language.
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
    // The sets hold whole texts after plain(), the form visibleTexts returns. A text shown with
    // its %1 already filled in therefore matches none of them and is not judged here.
    QSet<QString> sources;
    QSet<QString> translatedSources;
    QSet<QString> translations;
    for (const Entry &entry : qAsConst(m_shipped)) {
        sources << plain(entry.source);
        // Plural messages are passed over because the form shown depends on the number, and texts
        // that read the same in both languages because they cannot tell which language is on.
        if (entry.numerus || entry.translations.isEmpty() || entry.translations.first() == entry.source)
            continue;
        translatedSources << plain(entry.source);
        translations << plain(entry.translations.first());
    }

    clickLanguage(QStringLiteral("langButtonRu"));
    QStringList english;
    int translated = 0;
    for (const QString &text : visibleTexts(m_window)) {
        // A text can be the source of one message and the translation of another, so only those
        // that are a source and nothing else count as left in English. The loop after the switch
        // back applies the same care the other way round.
        if (translatedSources.contains(text) && !translations.contains(text))
            english << text;
        translated += translations.contains(text) ? 1 : 0;
    }
    // If the window showed nothing from the catalogue, both lists would stay empty and the test
    // would pass without having checked anything. Five translated texts are the least that counts
    // as a real look.
    QVERIFY2(translated >= 5, "the main window shows almost no translated text: is the translation loaded?");
    // The English list is judged only after this switch, so if that check fails the windows are
    // already back in English for the tests that follow.
    clickLanguage(QStringLiteral("langButtonEn"));
    QStringList russian;
    for (const QString &text : visibleTexts(m_window)) {
        if (translations.contains(text) && !sources.contains(text))
            russian << text;
    }
    QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("English under \"Ру\": ") + english.join(QStringLiteral(", "))));
    QVERIFY2(russian.isEmpty(), qPrintable(QStringLiteral("Russian under \"En\": ") + russian.join(QStringLiteral(", "))));
}

// "Ру" then "En" in the settings window: the main window, its payment and cash reports and every page
// of the settings window show no Russian letter. The test's own data (operator, group, provider) is
// English; the texts written in Russian in the sources come through lang_en.
void TestTranslation::englishScreensShowNoRussian()
{
    // The Russian pass comes first to prove that the search can find Russian letters on these
    // windows at all; without it, an empty result in English would mean little.
    clickLanguage(QStringLiteral("langButtonRu"));
    const QStringList russianMain = visibleTexts(m_window);
    const QStringList russianSettings = settingsTexts();
    QVERIFY2(!russianIn(russianMain).isEmpty(), qPrintable(russianMain.join(QStringLiteral(" | "))));
    QVERIFY2(!russianIn(russianSettings).isEmpty(), qPrintable(russianSettings.join(QStringLiteral(" | "))));

    clickLanguage(QStringLiteral("langButtonEn"));
    QCOMPARE(m_settings->value(SettingKey::main__language), QStringLiteral("en"));
    // Each entry reads its screen as the list is built, after the switch to English. The reports
    // open and close again within their call, and the main window is read first, while it shows
    // its own page.
    const QList<QPair<QString, QStringList>> screens{
        {QStringLiteral("main window"), visibleTexts(m_window)},
        {QStringLiteral("payment report"), reportTexts("paymentReport")},
        {QStringLiteral("cash report"), reportTexts("cashReport")},
        {QStringLiteral("settings"), settingsTexts()},
    };
    // Texts each screen shows that are written in Russian in the sources: the screen was looked at.
    const QMap<QString, QString> shown{
        {QStringLiteral("main window"), QCoreApplication::translate("PaymentStatusesWidget", "Платежи")},
        {QStringLiteral("payment report"), QCoreApplication::translate("ReportWidget", "Экспорт")},
        {QStringLiteral("cash report"), QCoreApplication::translate("ReportWidget", "по")},
        {QStringLiteral("settings"), plain(QCoreApplication::translate("SettingsContent", "Обратная\nсвязь"))},
    };
    // The language buttons name each language in itself ("En", "Ру"), as a choice of language does.
    auto *russianButton = m_settingsWindow->findChild<QAbstractButton *>(QStringLiteral("langButtonRu"));
    QVERIFY(russianButton);
    QStringList problems;
    for (const auto &screen : screens) {
        QStringList russian = russianIn(screen.second);
        russian.removeAll(russianButton->text());
        if (!russian.isEmpty())
            problems << screen.first + QStringLiteral(": ") + russian.join(QStringLiteral(" | "));
        // Guards against a screen that passes only because it never opened. The settings caption
        // is looked up through plain() because its line break has become a space in the collected
        // texts.
        if (!screen.second.contains(shown.value(screen.first)))
            problems << screen.first + QStringLiteral(" lacks \"%1\": %2")
                                           .arg(shown.value(screen.first), screen.second.join(QStringLiteral(" | ")));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// What the provider is credited with reads as such in English wherever the screen shows it beside the
// amount (the Russian reads "К зачислению"/"Зачислено"); "To pay" read as what the payer hands over.
void TestTranslation::creditedAmountInEnglish_data()
{
    // The context is the name under which the program looks the text up, and the source has to
    // match the catalogue's letter for letter. Where there is no entry, translate returns the
    // source itself, which is why the calculator row holds with or without one.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("english");
    QTest::newRow("calculator") << "CommissionCalculatorView" << "Credited amount" << "Credited amount";
    QTest::newRow("payment details") << "PaymentTooltip" << "To pay" << "Credited amount";
    QTest::newRow("report column") << "ReportWidget" << "Sum to pay" << "Credited";
    QTest::newRow("report total")
        << "ReportWidget" << "Total from %1 to %2 payments count %3 in amount %4. Comission is %5. To pay %6"
        << "Total from %1 to %2: %3 payments in the amount of %4. Commission %5. Credited %6";
}

void TestTranslation::creditedAmountInEnglish()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, english);
    clickLanguage(QStringLiteral("langButtonEn"));
    // Asks the installed translators directly and reads no window, so it covers texts that show up
    // only in some states of the program.
    QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(source)), english);
}

// Source texts kept as written, misspellings and all, read as English should in the English catalogue.
void TestTranslation::englishSpelledRight_data()
{
    // The comment column is the disambiguation. The last two rows have the same source text and
    // differ only in it, which is how one text gets a wording for one device and another for
    // several.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("english");
    QTest::newRow("report column") << "ReportWidget" << "Comission" << "" << "Commission";
    QTest::newRow("report cash total")
        << "ReportWidget" << "Total from %1 to %2 debit operations in amount of %3, credit operations in amount of %4" << ""
        << "Total from %1 to %2: debit operations in the amount of %3, credit operations in the amount of %4";
    QTest::newRow("identification wait") << "CheckIdentification" << "Wait for identifcation checking" << ""
                                         << "Waiting for the identification check";
    QTest::newRow("identification check") << "CheckIdentification" << "Cheking" << "" << "Checking";
    QTest::newRow("name mismatch") << "CheckIdentification" << "Number %1 is not match to name %2 %3" << ""
                                   << "Number %1 does not match the name %2 %3";
    QTest::newRow("initialisation title") << "InitializationProcess" << "Initilization" << "" << "Initialization";
    QTest::newRow("cash state") << "CashBoxOperations" << "Incomming amount" << "" << "Incoming amount";
    QTest::newRow("payment result") << "PaymentResultCode" << "The provider does not exist or is unavailable dealer" << ""
                                    << "The provider does not exist or is not available to the dealer";
    QTest::newRow("blocked operator") << "Starter" << "Contact with manager for details" << ""
                                      << "Contact your manager for details";
    QTest::newRow("no vouchers") << "PinScheme" << "Sorry, currently there are no available voucher" << ""
                                 << "Sorry, no vouchers are available at the moment";
    QTest::newRow("cash operation") << "QObject" << "Cash withdraw" << "" << "Cash withdrawal";
    QTest::newRow("transaction number") << "PaymentTooltip" << "Numb. transaction" << "" << "Transaction No.";
    QTest::newRow("code window button") << "DisposableCodeWindow" << "Ok" << "" << "OK";
    QTest::newRow("sign-in title") << "AuthorizationProcess" << "Sing in error" << "" << "Sign-in error";
    QTest::newRow("provider after a title") << "PaymentTooltip" << " ( %1 )" << "the provider after the title"
                                            << " (%1)";
    QTest::newRow("device not found")
        << "InitializationProcess" << PrinterNotFound << ""
        << "Device %1 not found\nOpen \"Settings\" > \"Print settings\" > \"Receipt printer\" to set up the receipt printer";
    QTest::newRow("devices not found")
        << "InitializationProcess" << PrinterNotFound << "several devices"
        << "Devices %1 not found\nOpen \"Settings\" > \"Print settings\" > \"Receipt printer\" to set up the receipt printer";
}

void TestTranslation::englishSpelledRight()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, comment);
    QFETCH(QString, english);
    clickLanguage(QStringLiteral("langButtonEn"));
    // An empty column is passed as a null pointer, meaning no disambiguation. The temporary byte
    // arrays live until the whole expression has ended, so the pointers into them are good for the
    // call.
    QCOMPARE(QCoreApplication::translate(qPrintable(context), source.toUtf8().constData(),
                                         comment.isEmpty() ? nullptr : comment.toUtf8().constData()),
             english);
}

void TestTranslation::shownTextsHaveNoStrayBlanks_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("lang_ru.ts") << QStringLiteral("ru");
    QTest::newRow("lang_en.ts") << QStringLiteral("en");
}

// What the operator reads (the translation, or in English an English source text left as written)
// starts no second line with a blank, has no blank just inside a bracket and writes "OK" so. A text
// may start with one: it follows another on its line.
void TestTranslation::shownTextsHaveNoStrayBlanks()
{
    QFETCH(QString, language);
    const bool english = language == QLatin1String("en");
    const QMap<QString, Entry> &entries = english ? m_shippedEnglish : m_shipped;
    // Four cases: a line break followed by a blank, a blank after "(", a blank before ")" and "Ok"
    // as a whole word. " ( %1 )" is caught, " (%1)" is not, and "OK" passes because the match
    // respects case.
    static const QRegularExpression stray(QStringLiteral("\\n |\\( | \\)|\\bOk\\b"));
    QStringList found;
    for (const Entry &entry : entries) {
        if (entry.obsolete)
            continue;
        QStringList shown = entry.translations;
        // Without a finished translation Qt falls back to the source text, so in English an
        // English source is what the operator reads and is checked itself. In the remaining cases
        // the list is emptied, as other tests report such entries.
        if (entry.unfinished || shown.join(QString()).isEmpty())
            shown = english && !hasCyrillic(entry.source) ? QStringList{entry.source} : QStringList();
        for (const QString &text : qAsConst(shown)) {
            if (text.contains(stray))
                found << entry.describe() + QStringLiteral(": \"%1\"").arg(text);
        }
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// The quotation marks belong to the language, so each row brings its own pair for building the
// path.
void TestTranslation::printerMessageNamesTheSettingsAsShown_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("closing");
    QTest::newRow("English") << "langButtonEn" << "\"" << "\"";
    QTest::newRow("Russian") << "langButtonRu" << QStringLiteral("«") << QStringLiteral("»");
}

// The message of a receipt printer not found at sign-in leads the operator through the settings window
// by the names its title, page button and tab show, one device or several.
void TestTranslation::printerMessageNamesTheSettingsAsShown()
{
    QFETCH(QString, button);
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    clickLanguage(button);
    auto *page = m_settingsWindow->findChild<QAbstractButton *>(QStringLiteral("printerButton"));
    auto *tabs = m_settingsWindow->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    auto *tab = m_settingsWindow->findChild<QWidget *>(QStringLiteral("tab_2"));
    QVERIFY(page && tabs && tab);
    // The names are read from the live window after the switch, so renaming a page or tab without
    // changing the message makes this test fail. simplified() turns a line break in the button's
    // caption into a space, as the message writes the name on one line.
    const QStringList places{m_settingsWindow->title(), page->text().simplified(), tabs->tabText(tabs->indexOf(tab))};
    // The closing mark, the arrow and the opening mark form the separator, and the outer marks are
    // added at the ends. Three names A, B and C give "A" > "B" > "C" in English and «A» > «B» >
    // «C» in Russian.
    const QString path = opening + places.join(closing + QStringLiteral(" > ") + opening) + closing;
    // The cast gives both list elements the type const char *, without which the type of the list
    // could not be deduced from nullptr. Null asks for the text about one device.
    for (const char *comment : {static_cast<const char *>(nullptr), "several devices"}) {
        const QString message = QCoreApplication::translate("InitializationProcess", PrinterNotFound, comment);
        QVERIFY2(message.contains(path), qPrintable(message + QStringLiteral(" | ") + path));
        const QStringList lines = message.split(QLatin1Char('\n'));
        // Exactly one line break is expected, and the next check makes sure the second line does
        // not take over the blank that begins it in the source text.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(!lines.at(1).startsWith(QLatin1Char(' ')), qPrintable(message));
    }
    // The Russian row would otherwise leave the shared windows in Russian.
    clickLanguage(QStringLiteral("langButtonEn"));
}

// The payment report's totals name their period with the month as English writes it inside a date.
void TestTranslation::reportPeriodInEnglish()
{
    clickLanguage(QStringLiteral("langButtonEn"));
    auto *open = m_window->findChild<QAbstractButton *>(QStringLiteral("paymentReport"));
    auto *report = m_window->findChild<QWidget *>(QStringLiteral("ReportWidget"));
    QVERIFY(open && report);
    open->click();
    QApplication::processEvents();
    auto *from = report->findChild<DateComboBox *>(QStringLiteral("fromDate"));
    auto *totals = report->findChild<QLabel *>(QStringLiteral("resultLabel"));
    QVERIFY(from && totals);
    // The expected text is built from the date the report itself has chosen, so the test does not
    // depend on the day it is run.
    const QDate start = from->date();
    // A start on day 5 of month 3 gives "Total from 5 March" and then the year, with no leading
    // zero. The month's name comes from an explicit English locale, so the system's own language
    // plays no part.
    const QString period = QStringLiteral("Total from %1 %2 %3")
                               .arg(start.day())
                               .arg(QLocale(QLocale::English).monthName(start.month()))
                               .arg(start.year());
    // The text is copied before the report is closed and checked only afterwards, so a failed
    // check still leaves the main window on its first page.
    const QString shown = plain(totals->text());
    if (auto *back = report->findChild<QAbstractButton *>(QStringLiteral("backButton")))
        back->click();
    QApplication::processEvents();
    // Only the beginning is compared: the end of the period, the counts and the amounts after it
    // are left open.
    QVERIFY2(shown.startsWith(period), qPrintable(shown + QStringLiteral(" | ") + period));
}

// Qt's own texts (standard buttons, the file dialog the reports export through) follow the switch both
// ways: Russian under "Ру", English again under "En", nothing left of the Russian choice.
void TestTranslation::qtTextsFollowTheLanguage()
{
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QFileDialog dialog(nullptr, QStringLiteral("Export to"), m_data.path());
    // Qt's own dialog is built from widgets that visibleTexts can walk through and Qt's
    // translation can reach; a dialog of the platform would offer neither.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Reads both windows again on each call. Neither is ever shown, which is enough here, since
    // they are top-level widgets that receive the language change and isVisibleTo does not need
    // them on screen.
    const auto texts = [&buttons, &dialog] { return visibleTexts(&buttons) + visibleTexts(&dialog); };

    clickLanguage(QStringLiteral("langButtonRu"));
    QVERIFY2(!russianIn(texts()).isEmpty(), qPrintable(texts().join(QStringLiteral(" | "))));
    // The file dialog alone could satisfy the check above, so the button box is also checked by
    // itself through its Cancel button.
    QVERIFY2(hasCyrillic(buttons.button(QDialogButtonBox::Cancel)->text()),
             qPrintable(buttons.button(QDialogButtonBox::Cancel)->text()));
    clickLanguage(QStringLiteral("langButtonEn"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    QVERIFY2(russianIn(texts()).isEmpty(), qPrintable(russianIn(texts()).join(QStringLiteral(" | "))));
}

// The help window's own texts (title, close button) follow a switch while it is open; its pages stay
// those of the one Russian collection the program has.
void TestTranslation::helpWindowFollowsTheLanguage()
{
    // The window outlives the help view, which lets go of its contents tree when it closes it.
    std::unique_ptr<QWidget> window;
    HelpView help(QStringLiteral(VELTO_HELP_COLLECTION));
    // The test takes over the window here; the unique_ptr declared above the help view deletes it
    // once the view is gone.
    window.reset(help.createWindow());
    auto *dialog = qobject_cast<DialogWidget *>(window.get());
    QVERIFY(dialog);
    dialog->show();
    auto *close = dialog->findChild<QAbstractButton *>(QStringLiteral("pushButton"));
    QVERIFY(close);

    // The window was opened in English and is not opened again, so any Russian text found now must
    // have come through the switch.
    clickLanguage(QStringLiteral("langButtonRu"));
    QVERIFY2(hasCyrillic(dialog->title()), qPrintable(dialog->title()));
    QVERIFY2(hasCyrillic(close->text()), qPrintable(close->text()));
    clickLanguage(QStringLiteral("langButtonEn"));
    QCOMPARE(dialog->title(), QStringLiteral("\"Mirel\" client help"));
    QCOMPARE(close->text(), QStringLiteral("Close"));
    // visibleTexts takes only hints from text fields and only headers from lists and trees, so the
    // Russian help pages and the rows of their contents do not count against the window's own
    // texts.
    const QStringList texts = visibleTexts(dialog);
    QVERIFY2(russianIn(texts).isEmpty(), qPrintable(texts.join(QStringLiteral(" | "))));
}

// The application object is made before the test object and outlives it, as the windows and
// translators need it from the first to the last slot. The arguments go on to Qt Test, so single
// tests can be named on the command line; initTestCase still runs before them.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestTranslation test;
    // qExec returns a value other than zero when a test has failed, and that becomes the exit code
    // the test runner sees.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translation.moc"
