#pragma once

class TForm1;

namespace app {

// Attaches to the main window's menu the dialogs it opens.
void wireMenu(TForm1 &form1);

}  // namespace app
