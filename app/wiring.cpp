#include "app/wiring.h"

#include "app/tform1.h"

namespace app {

void wireMenu(TForm1 &form1)
{
    (void)form1;
}

}  // namespace app
