/*
 * Gives the store interface's virtual destructor its one definition, inside the device library.
 */
#include "abstractmanagerdevicesettings.h"

namespace DeviceHub {

AbstractManagerDeviceSettings::~AbstractManagerDeviceSettings() = default;

} // namespace DeviceHub
