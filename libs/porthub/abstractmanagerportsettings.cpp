/*
 * Defining the destructor here gives the store interface's vtable one home.
 */
#include "abstractmanagerportsettings.h"

namespace PortSystem {

AbstractManagerPortSettings::~AbstractManagerPortSettings() = default;

} // namespace PortSystem
