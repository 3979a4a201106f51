// One open bill of a state payment: the members of its JSON object as name and value pairs, in
// ascending order of the member names.
#pragma once

#include "attribute.h"

#include <QList>

using BillInfo = QList<Attribute>;
