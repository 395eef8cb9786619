#pragma once

namespace platform {

// Server locks this thread holds now; db::Zamek keeps the count. A box shown while one is held
// would keep every other workstation waiting for this clerk.
int drzeneZamky();
void zmenDrzeneZamky(int zmena);

// Tests refuse a box shown while this thread holds a server lock. A test that means to show
// one (a dialog that keeps its lock while open) says so by keeping one of these meanwhile.
class BoxyPodZamkem {
public:
    BoxyPodZamkem();
    ~BoxyPodZamkem();
    BoxyPodZamkem(const BoxyPodZamkem &) = delete;
    BoxyPodZamkem &operator=(const BoxyPodZamkem &) = delete;
    static bool povoleny();
};

}  // namespace platform
