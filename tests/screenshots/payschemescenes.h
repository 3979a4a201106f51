// The store world of the payment scheme scenes and their scheme objects, shared by the scene files
// of every scheme family: one world per screenshot run, closed with the application.
#pragma once

#include "abstractpaymentprocess.h"
#include "schemeworld.h"

#include <QSharedPointer>

SchemeWorld::World *world();
// The plug-in's scheme object, stopped and prepared for the provider (operator, currency 643).
QSharedPointer<AbstractPaymentProcess> scheme(const QString &name, const Provider &provider);
