/*
 * Keeps settings in an INI file meant for its owner alone and watches that a write loses no
 * entries. On construction the file is created or narrowed to its owner, then checked; if it does
 * not read whole, its bytes are copied beside it. setValueByName() writes through QSettings, has
 * writtenWhole() read the result back from disk, and on failure has restore() put back the bytes
 * read beforehand. The port and device stores share the same QSettings object.
 */
#include "inisetting.h"

#include "log.h"
#include "standardmanagerdevicesettings.h"
#include "standardmanagerportsettings.h"
#include "standardsettingkey.h"
#include "utillity.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextCodec>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Any of these bits on the settings file means that someone besides the owner has access.
const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

const QString IniSetting::FileName = QStringLiteral("Config.conf");

IniSetting::IniSetting(QObject *parent)
    : IniSetting(Utillity::getWritablePath() + FileName, parent)
{
}

IniSetting::IniSetting(const QString &filePath, QObject *parent)
    : AbstractSetting(parent)
    , settings(filePath, QSettings::IniFormat)
    , portStore(new PortSystem::StandardManagerPortSettings(&settings, this))
    , deviceStore(new DeviceHub::StandardManagerDeviceSettings(&settings, this))
{
    // QSettings needs its codec before entries are read, so this precedes the check below, which
    // reads all keys.
    settings.setIniCodec("UTF-8");
    // createOwnerOnly() leaves an existing file as it is, so wider permissions from earlier have
    // to be narrowed separately.
    if (createOwnerOnly())
        restrictToOwner();
    checkReadsWhole();
}

IniSetting::~IniSetting()
{
    settings.sync();
}

QString IniSetting::filePath() const
{
    return settings.fileName();
}

bool IniSetting::isDamaged() const
{
    return damaged;
}

QString IniSetting::damagedCopy() const
{
    return keptCopy;
}

QString IniSetting::valueByName(const QString &keyName) const
{
    const QString entry = entryOf(keyName);
    // An unknown name and an entry that is not set both give an empty string.
    return entry.isEmpty() ? QString() : settings.value(entry).toString();
}

bool IniSetting::setValueByName(const QString &keyName, const QString &value)
{
    const QString entry = entryOf(keyName);
    if (entry.isEmpty()) {
        LOG_ERROR(Log::DefaultLogger, QString("Unknown setting '%1' not written").arg(keyName));
        return false;
    }
    if (damaged && keptCopy.isEmpty()) {
        // The rewrite would drop what could not be read, and nothing else holds it.
        LOG_ERROR(Log::DefaultLogger, QString("Setting '%1' not written: '%2' does not read whole and is kept nowhere")
                                          .arg(keyName, filePath()));
        return false;
    }
    // The file may have gone since the start; creating it here keeps QSettings from making it with
    // wider permissions.
    if (!createOwnerOnly())
        return false;
    QFile file(filePath());
    // Tells an empty file, which can be put back as empty, from one that could not be opened,
    // whose content is unknown and must not be replaced by nothing.
    const bool read = file.open(QIODevice::ReadOnly);
    const QByteArray previous = read ? file.readAll() : QByteArray();
    file.close();
    const QStringList before = settings.allKeys();
    settings.setValue(entry, value);
    settings.sync();
    // The status stays at a format error once one was seen: the file itself says what was written.
    if (!writtenWhole(entry, value, before)) {
        LOG_ERROR(Log::DefaultLogger, QString("Cannot write setting '%1' to '%2'").arg(keyName, filePath()));
        if (read)
            restore(previous);
        return false;
    }
    // The write may have replaced the file, so its permissions are checked again. False here means
    // the value is on disk but the file could not be made private.
    return restrictToOwner();
}

// Gives the number of the first line, counted from 1, that does not pass as INI text, or 0 when
// all pass. A line must decode as UTF-8 on its own, hold no control byte but tab, and be blank, a
// comment, a section or a key with '='. For a=1 followed by a line with just b the result is 2.
int IniSetting::firstDamagedLine(const QByteArray &content)
{
    QByteArray text = content;
    // A byte order mark left in place would hide the bracket of a section on the first line, and
    // that line would count as damaged.
    if (text.startsWith("\xef\xbb\xbf"))
        text.remove(0, 3);
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        // The carriage return of a CRLF ending would fail the control byte test below.
        if (line.endsWith('\r'))
            line.chop(1);
        QTextCodec::ConverterState state;
        utf8->toUnicode(line.constData(), line.size(), &state);
        // remainingChars catches a multi-byte character cut off by the end of the line.
        if (state.invalidChars > 0 || state.remainingChars > 0)
            return i + 1;
        for (const char byte : line) {
            if (uchar(byte) < 0x20 && byte != '\t')
                return i + 1;
        }
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        // Section and key both need a name: [] has size 2 and fails, and so does =5, with its '='
        // at index 0. A line that opens with a bracket is judged as a section only.
        if (line.startsWith('[') ? line.size() > 2 && line.endsWith(']') : line.indexOf('=') > 0)
            continue;
        return i + 1;
    }
    return 0;
}

void IniSetting::checkReadsWhole()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = file.readAll();
    file.close();
    // Reading every entry parses every section, where QSettings finds its own format errors.
    settings.allKeys();
    const int line = firstDamagedLine(content);
    if (line == 0 && settings.status() != QSettings::FormatError)
        return;
    damaged = true;
    keptCopy = keepCopy(content);
    if (keptCopy.isEmpty())
        LOG_ERROR(Log::DefaultLogger, QString("Settings file '%1' does not read whole (line %2) and cannot be kept")
                                          .arg(filePath()).arg(line));
    else
        LOG_ERROR(Log::DefaultLogger, QString("Settings file '%1' does not read whole (line %2), kept as '%3'")
                                          .arg(filePath()).arg(line).arg(keptCopy));
}

// Owner-only like the file itself: it holds the same passwords. A copy of the same bytes kept by an
// earlier start serves again, so that starts on a file nobody mended do not pile up copies.
QString IniSetting::keepCopy(const QByteArray &content) const
{
    const QString first = filePath() + QStringLiteral(".damaged");
    QString copy = first;
    // Names run .damaged, .damaged.2, .damaged.3 and so on, up to the first free one.
    for (int counter = 2; QFileInfo::exists(copy); ++counter) {
        QFile earlier(copy);
        if (earlier.open(QIODevice::ReadOnly) && earlier.readAll() == content)
            return copy;
        copy = QStringLiteral("%1.%2").arg(first).arg(counter);
    }
    const QByteArray nativePath = QFile::encodeName(copy);
    // O_EXCL makes this fail if the name was taken after the loop looked, so an existing file is
    // not overwritten.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return QString();
    qint64 done = 0;
    // write() may take fewer bytes than asked or be interrupted by a signal, so the loop goes on
    // from done.
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // A kept copy lets setValueByName() rewrite the damaged file, so the bytes must have reached
    // the disk before success is reported.
    const bool kept = done == content.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (kept)
        return copy;
    QFile::remove(copy);
    return QString();
}

// True when the entry reads back as the value and no earlier key is missing; the values of other
// entries are not compared.
bool IniSetting::writtenWhole(const QString &entry, const QString &value, const QStringList &before) const
{
    // Read from the disk: a second QSettings on the same path shares this object's entries in
    // memory. The copy is owner-only (QTemporaryFile's mode) beside the file, in its folder.
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile copy(filePath() + QStringLiteral(".check.XXXXXX"));
    if (!copy.open() || copy.write(file.readAll()) < 0 || !copy.flush())
        return false;
    // Closing keeps the temporary file under its name for QSettings to open; it is removed when
    // copy goes out of scope.
    copy.close();
    QSettings written(copy.fileName(), QSettings::IniFormat);
    written.setIniCodec("UTF-8");
    if (written.value(entry).toString() != value)
        return false;
    const QStringList now = written.allKeys();
    for (const QString &key : before) {
        if (!now.contains(key))
            return false;
    }
    return true;
}

void IniSetting::restore(const QByteArray &content) const
{
    QFile current(filePath());
    // Nothing is rewritten when the failed write left the file unchanged.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return;
    current.close();
    // QSaveFile replaces the target only on commit(), so a failure midway leaves the current file
    // in place.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        LOG_ERROR(Log::DefaultLogger, QString("Cannot put back settings file '%1': %2").arg(filePath(), file.errorString()));
    restrictToOwner();
}

PortSystem::AbstractManagerPortSettings *IniSetting::managerPortSettings()
{
    return portStore;
}

DeviceHub::AbstractManagerDeviceSettings *IniSetting::managerDeviceSettings()
{
    return deviceStore;
}

QString IniSetting::entryOf(const QString &keyName)
{
    if (StandardSettingKey::getId(keyName) == StandardSettingKey::noKey)
        return QString();
    // The first double underscore parts section from key: Group__some__key becomes
    // Group/some__key.
    const int separator = keyName.indexOf(QLatin1String("__"));
    return keyName.left(separator) + QLatin1Char('/') + keyName.mid(separator + 2);
}

bool IniSetting::createOwnerOnly() const
{
    const QString path = filePath();
    if (QFileInfo::exists(path))
        return true;
    if (!Utillity::createDir(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray nativePath = QFile::encodeName(path);
    // The mode is given at creation, so there is no moment with wider access. Without O_TRUNC, a
    // file that appeared since the check keeps its content.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        LOG_ERROR(Log::DefaultLogger, QString("Cannot create settings file '%1': %2")
                                          .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    ::close(fd);
    return true;
}

bool IniSetting::restrictToOwner() const
{
    QFile file(filePath());
    // Only access by others triggers a change: 0644 becomes 0600, while 0400 stays as it is.
    if (!(file.permissions() & others))
        return true;
    if (file.setPermissions(ownerOnly))
        return true;
    LOG_ERROR(Log::DefaultLogger, QString("Cannot make settings file '%1' private: %2")
                                      .arg(filePath(), file.errorString()));
    return false;
}
