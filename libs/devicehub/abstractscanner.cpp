/*
 * Runs a scan as three driver steps in fixed order, ending at the first that refuses; the target
 * path is stored before any of them runs.
 */
#include "abstractscanner.h"

namespace DeviceHub {

AbstractScanner::AbstractScanner(QWidget* parent)
    : QWidget(parent)
{
}

AbstractScanner::~AbstractScanner() = default;

bool AbstractScanner::scanPageToFile(QString path)
{
    m_targetPath = path;
    if (!selectScanner())
        return false;
    emit logMessage(QStringLiteral("Select scanner complete"));
    if (!prepareScan())
        return false;
    emit logMessage(QStringLiteral("Prepare scan complete"));
    processScan();
    return true;
}

} // namespace DeviceHub
