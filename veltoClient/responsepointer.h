// The gateway handler's reply type as the main program sees it: passed on by pointer in the
// handler's getResponse signal, never read, so its class stays opaque here.
#pragma once

#include <QMetaType>

class Response;
Q_DECLARE_OPAQUE_POINTER(Response *)
