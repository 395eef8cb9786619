#pragma once

class TForm1;

namespace app {

// For scripts/screenshot only: when OBEDAR_OPEN names a menu item's component ("dy1"), that
// item is clicked once the event loop runs, so its dialog can be looked at.
void openItemFromEnvironment(TForm1 &form1);

}  // namespace app
