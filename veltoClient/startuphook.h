// Built only into the test and benchmark copies of the program, never into deskclient: reports
// every top-level window the moment it is shown, as a line "shown <content> | <texts>" on the
// standard output, and then asks the window to close as the window system would. A test so
// learns what the program showed and drives it to its end without anyone at the screen.
#pragma once

class QApplication;

namespace StartupHook {

void install(QApplication *application);

} // namespace StartupHook
