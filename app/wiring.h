#pragma once

class TForm1;

namespace app {

// Attaches to the main window's menu the dialogs it opens, and to its program context the
// windows that a lower folder opens (the online exchange's "Nastavení").
void wireMenu(TForm1 &form1);

}  // namespace app
