// Rich text draws its links in the application palette's link colour, which no style sheet reaches:
// on a skin's dark ground they would stay dark blue. A label or browser handed here draws its links
// in its own text colour, which the skin gives together with the ground the text is read on; links
// stay underlined. It follows the widget's palette, so a skin applied later is followed too.
#pragma once

#include "forms_global.h"

class QLabel;
class QTextBrowser;

namespace LinkColour {

// Call again after a label's text is set: a label's first rich text starts a new document.
FORMS_EXPORT void followTextColour(QLabel *label);
FORMS_EXPORT void followTextColour(QTextBrowser *browser);

} // namespace LinkColour
