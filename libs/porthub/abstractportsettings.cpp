/*
 * Defining the destructor here gives the settings interface's vtable one home.
 */
#include "abstractportsettings.h"

namespace PortSystem {

AbstractPortSettings::~AbstractPortSettings() = default;

} // namespace PortSystem
