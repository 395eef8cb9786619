#pragma once

namespace platform {

// Server locks this thread holds now; db::Zamek keeps the count. A box shown while one is held
// would keep every other workstation waiting for this clerk.
int drzeneZamky();
void zmenDrzeneZamky(int zmena);

}  // namespace platform
