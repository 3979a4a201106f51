/*
 * Runs a scan session over the SANE C library, from library start to saved page. After initialize,
 * selectScanner opens a handle into m_device, prepareScan moves option values between the device
 * and a window through that handle, and processScan starts the frame, collects its bytes in
 * scanAndSave and has frameImage lay an image over them. The members m_initialized, m_devices and
 * m_device carry the state between these calls, and deinitialize resets all three. A step called
 * too early returns false, zero or an empty list, while processScan reports the failure through
 * its signals.
 */
#include "sanescanner.h"

#include "basesaneoption.h"
#include "sanedeviceselectdialog.h"
#include "saneoptionsdialog.h"

#include "log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <cstring>

namespace {

// Software-settable, not inactive, not advanced.
const SANE_Int OfferedMask = SANE_CAP_SOFT_SELECT | SANE_CAP_INACTIVE | SANE_CAP_ADVANCED;
const int Refused = 2;

// Matches the whole name, case included. The name must not be null, since strcmp reads it at once;
// readOptions checks that first.
bool isScanArea(const char* name)
{
    for (const char* area : {"tl-x", "tl-y", "br-x", "br-y"}) {
        if (std::strcmp(name, area) == 0)
            return true;
    }
    return false;
}

// The host shows the window and answers; a window nobody answered counts as refused.
int showAndWait(DeviceHub::AbstractScanner* scanner, DialogWidget* window)
{
    int result = Refused;
    // The host may delete the window itself while showing it. The guard is then null and the
    // delete below does nothing, so the window is not deleted twice.
    QPointer<DialogWidget> guard(window);
    emit scanner->showWindow(window, &result);
    delete guard.data();
    return result;
}

// Linux lists each thread of the process as a directory here. Where the path does not exist the
// set is empty, and waitForEnd then returns without waiting.
QSet<QString> threadIds()
{
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

// A backend may cancel its reader thread asynchronously when the frame's last byte is read or the
// scan is cancelled; a thread cancelled while it ends can leave the C library's allocator lock
// taken, and every later thread of the program then freezes. So the reader is let end on its own
// first; one still blocked on a full pipe is cancelled after the limit, where that is safe.
void waitForEnd(const QSet<QString>& readers)
{
    const int LimitMs = 1000;
    QElapsedTimer waited;
    waited.start();
    // Ends as soon as none of the given threads is left. An empty set intersects nothing, so a
    // backend that started no thread costs no delay.
    while (threadIds().intersects(readers) && waited.elapsed() < LimitMs)
        QThread::msleep(2);
}

} // namespace

SaneScanner::SaneScanner(QWidget* parent)
    : AbstractScanner(parent)
{
    Log::debug(QString::fromLatin1(Log::DeviceHub), QStringLiteral("SaneScanner: I'am Created"));
}

SaneScanner::~SaneScanner()
{
    // After a failed sane_init there is nothing to close, so the library is left alone.
    if (m_initialized)
        deinitialize();
    Log::debug(QString::fromLatin1(Log::DeviceHub), QStringLiteral("SaneScanner: I'am Deleted"));
}

QString SaneScanner::pluginName() const
{
    return QStringLiteral("sanescanner");
}

int SaneScanner::pluginType() const
{
    return 24;
}

void SaneScanner::initialize()
{
    // A second start without a stop would leave the open device and the library behind.
    if (m_initialized)
        deinitialize();
    m_device = nullptr;
    m_devices = nullptr;
    SANE_Int version = 0;
    m_initialized = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

void SaneScanner::deinitialize()
{
    m_initialized = false;
    // The handle has to be closed while the library is still running, so this comes before
    // sane_exit. The device list is the library's own memory and is merely forgotten, not freed.
    if (m_device) {
        sane_close(m_device);
        m_device = nullptr;
    }
    m_devices = nullptr;
    sane_exit();
}

bool SaneScanner::fetchDevices()
{
    // SANE_TRUE limits the search to devices attached to this machine. A new call invalidates the
    // list of the previous one, so pointers taken from it must not be kept across a fetch.
    if (sane_get_devices(&m_devices, SANE_TRUE) != SANE_STATUS_GOOD) {
        m_devices = nullptr;
        return false;
    }
    return true;
}

int SaneScanner::getScannersCount()
{
    if (!m_initialized || !fetchDevices())
        return 0;
    int count = 0;
    // The list ends with a null pointer and carries no count.
    while (m_devices[count])
        ++count;
    return count;
}

QStringList SaneScanner::getAvailableScanners()
{
    QStringList models;
    if (!m_initialized || !fetchDevices())
        return models;
    // A device without a model still adds an empty text, so positions here match positions in the
    // device list.
    for (const SANE_Device** device = m_devices; *device; ++device)
        models << QString::fromUtf8((*device)->model ? (*device)->model : "");
    return models;
}

bool SaneScanner::selectScanner()
{
    if (!m_initialized)
        return false;
    // Reuses the list of an earlier count or listing and searches again only when there is none.
    if (!m_devices && !fetchDevices())
        return false;
    QList<const SANE_Device*> devices;
    for (const SANE_Device** device = m_devices; *device; ++device)
        devices << *device;
    if (devices.isEmpty())
        return false;
    // A single scanner is opened without asking. With several, the window gets the address of this
    // index, which is checked against the list before it is used.
    int chosen = 0;
    if (devices.size() > 1) {
        auto* dialog = new SaneDeviceSelectDialog;
        dialog->setDevices(devices, &chosen);
        if (showAndWait(this, dialog) == Refused || chosen < 0 || chosen >= devices.size())
            return false;
    }
    SANE_Handle handle = nullptr;
    if (sane_open(devices.at(chosen)->name, &handle) != SANE_STATUS_GOOD)
        return false;
    m_device = handle;
    return true;
}

QMap<int, BaseSaneOption*> SaneScanner::readOptions()
{
    QMap<int, BaseSaneOption*> options;
    // Option 0 holds the number of options in SANE, so the settings begin at 1. A null descriptor
    // marks the end.
    for (int number = 1;; ++number) {
        const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(m_device, number);
        if (!descriptor)
            break;
        // One comparison tests all three bits: the settable bit must remain and the other two must
        // be clear. With the values 1, 32 and 64 the mask is 97, so a cap of 5 gives 1 and passes,
        // while 37 gives 33 and is skipped.
        if ((descriptor->cap & OfferedMask) != SANE_CAP_SOFT_SELECT)
            continue;
        if (descriptor->name && isScanArea(descriptor->name))
            continue;
        BaseSaneOption* option = BaseSaneOption::create(descriptor);
        if (!option)
            continue;
        // The backend writes the current value straight into the option's own buffer. An option
        // that cannot be read is dropped, so the window does not show a value the device never
        // gave. The caller owns the options that are returned.
        if (sane_control_option(m_device, number, SANE_ACTION_GET_VALUE, option->getValue(), nullptr) != SANE_STATUS_GOOD) {
            delete option;
            continue;
        }
        options.insert(number, option);
    }
    return options;
}

bool SaneScanner::writeOptions(const QMap<int, BaseSaneOption*>& options)
{
    // The map is walked in ascending option number. The first refused value stops the loop, and
    // values sent before it stay set in the device.
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        // An earlier choice may have switched this option off (a mode without it): it is not sent.
        const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(m_device, it.key());
        if (descriptor && (descriptor->cap & SANE_CAP_INACTIVE))
            continue;
        SANE_Int info = 0;
        if (sane_control_option(m_device, it.key(), SANE_ACTION_SET_VALUE, it.value()->getValue(), &info) != SANE_STATUS_GOOD)
            return false;
    }
    return true;
}

bool SaneScanner::prepareScan()
{
    if (!m_initialized || !m_device)
        return false;
    QMap<int, BaseSaneOption*> options = readOptions();
    auto* dialog = new SaneOptionsDialog;
    dialog->setOptions(&options);
    // The window is already deleted when this returns, so it no longer points at the options when
    // they are freed below.
    const bool accepted = showAndWait(this, dialog) != Refused;
    const bool ok = accepted && writeOptions(options);
    qDeleteAll(options);
    return ok;
}

QImage SaneScanner::frameImage(const SANE_Parameters& frame, QByteArray& data)
{
    if (frame.lines <= 0 || frame.pixels_per_line <= 0 || frame.bytes_per_line <= 0)
        return QImage();
    // Data short of the frame is a broken transfer, never an image over missing bytes.
    if (qint64(data.size()) < qint64(frame.lines) * frame.bytes_per_line)
        return QImage();
    QImage::Format format = QImage::Format_Invalid;
    int bytesPerLine = frame.bytes_per_line;
    if (frame.format == SANE_FRAME_GRAY && frame.depth == 1) {
        format = QImage::Format_Mono;
    } else if (frame.format == SANE_FRAME_GRAY && frame.depth == 8) {
        format = QImage::Format_Indexed8;
    } else if (frame.format == SANE_FRAME_RGB && frame.depth == 8) {
        format = QImage::Format_RGB888;
    } else if (frame.format == SANE_FRAME_RGB && frame.depth == 5) {
        format = QImage::Format_RGB555;
    } else if (frame.format == SANE_FRAME_RGB && frame.depth == 32) {
        format = QImage::Format_RGB32;
    } else if (frame.format == SANE_FRAME_RGB && frame.depth == 16) {
        // 16 bits a sample in host order: keep the high byte of each, in place, row by row.
        if (qint64(frame.pixels_per_line) * 6 > frame.bytes_per_line)
            return QImage();
        uchar* bytes = reinterpret_cast<uchar*>(data.data());
        const int samples = frame.pixels_per_line * 3;
        for (int line = 0; line < frame.lines; ++line) {
            const quint16* from = reinterpret_cast<const quint16*>(bytes + qint64(line) * frame.bytes_per_line);
            uchar* to = bytes + qint64(line) * samples;
            for (int i = 0; i < samples; ++i)
                to[i] = uchar(from[i] >> 8);
        }
        format = QImage::Format_RGB888;
        // The shortened rows lie back to back, so the frame's own line length no longer applies.
        bytesPerLine = samples;
    }
    if (format == QImage::Format_Invalid)
        return QImage();
    // Over the collected bytes, without a copy: data outlives the image.
    QImage image(reinterpret_cast<uchar*>(data.data()), frame.pixels_per_line, frame.lines, bytesPerLine, format);
    // In one-bit SANE data a set bit is black, so index 0 is white and index 1 black.
    if (format == QImage::Format_Mono) {
        image.setColorTable({0xFFFFFFFF, 0xFF000000});
    } else if (format == QImage::Format_Indexed8) {
        QVector<QRgb> greys(256);
        // Repeats the index in red, green and blue: 128 becomes 0xFF808080.
        for (int i = 0; i < 256; ++i)
            greys[i] = 0xFF000000u + uint(i) * 0x10000u + uint(i) * 0x100u + uint(i);
        image.setColorTable(greys);
    }
    return image;
}

bool SaneScanner::scanAndSave(const QSet<QString>& readers)
{
    SANE_Parameters frame;
    if (sane_get_parameters(m_device, &frame) != SANE_STATUS_GOOD)
        return false;
    // An unsupported layout is turned away before any data is transferred, including the
    // single-colour frames of three-pass scanners.
    const bool known = (frame.format == SANE_FRAME_GRAY && (frame.depth == 1 || frame.depth == 8))
        || (frame.format == SANE_FRAME_RGB && (frame.depth == 5 || frame.depth == 8 || frame.depth == 16 || frame.depth == 32));
    if (!known)
        return false;
    QByteArray data;
    // The spare block leaves room for the last resize of the loop, which asks for more than the
    // frame still holds.
    if (frame.lines > 0 && frame.bytes_per_line > 0)
        data.reserve(int(qMin<qint64>(qint64(frame.lines) * frame.bytes_per_line + ReadBlock, INT_MAX / 2)));
    // SANE gives -1 lines when the height is not known beforehand. The -1 here then fails both
    // tests on the remaining bytes, so plain full blocks are read.
    const qint64 expected = frame.lines > 0 ? qint64(frame.lines) * frame.bytes_per_line : -1;
    SANE_Status status = SANE_STATUS_GOOD;
    while (status == SANE_STATUS_GOOD) {
        const int at = data.size();
        // Keeps at + ask within INT_MAX / 2, so the int sizes cannot overflow.
        if (at > INT_MAX / 2 - ReadBlock)
            return false;
        // With a reader thread, the last byte is fetched separately, after the wait. For 1200000
        // expected bytes and full reads the requests are 512000, 512000 and 175999; one byte is
        // then left, the reader gets time to end, and a full block is asked for to collect it.
        int ask = ReadBlock;
        if (!readers.isEmpty() && expected - at > 1)
            ask = int(qMin<qint64>(ReadBlock, expected - at - 1));
        else if (!readers.isEmpty() && expected - at == 1)
            waitForEnd(readers);
        data.resize(at + ask);
        std::memset(data.data() + at, 0, size_t(ask));
        SANE_Int length = 0;
        status = sane_read(m_device, reinterpret_cast<SANE_Byte*>(data.data() + at), ask, &length);
        // Cuts the buffer back to what really arrived, so a short read is continued at the right
        // place and the final call adds nothing.
        data.resize(at + (status == SANE_STATUS_GOOD && length > 0 ? length : 0));
    }
    // The end-of-file status is the one normal way out of the loop; a jam, a cancel or a device
    // error lands here.
    if (status != SANE_STATUS_EOF) {
        emit logMessage(QStringLiteral("scanner transfer error"));
        return false;
    }
    const QImage image = frameImage(frame, data);
    if (image.isNull())
        return false;
    return image.save(m_targetPath, "PNG");
}

void SaneScanner::processScan()
{
    bool result = false;
    // Taken before the start, so that the threads that appear during sane_start can be told apart
    // and treated as the backend's readers.
    const QSet<QString> before = threadIds();
    if (m_device && sane_start(m_device) == SANE_STATUS_GOOD) {
        const QSet<QString> readers = threadIds() - before;
        result = scanAndSave(readers);
        // A failed frame ends here too, and the cancel would meet the reader as it ends.
        waitForEnd(readers);
        // SANE wants a cancel after every started scan, also one read to its end, before the
        // device can start another.
        sane_cancel(m_device);
    }
    // Both signals are sent on every path, also without an open device, so the host is not left
    // waiting.
    emit scanComplete(result);
    emit readyToStop();
}
