#pragma once

#include <functional>

namespace platform {

// Server locks this thread holds now; db::Zamek keeps the count. A box shown while one is held
// would keep every other workstation waiting for this clerk.
int drzeneZamky();
void zmenDrzeneZamky(int zmena);

// Transactions this thread has open now; db::Transaction keeps the count. A window waiting for
// the clerk meanwhile would keep the rows they changed locked for other workstations.
int otevreneTransakce();
void zmenOtevreneTransakce(int zmena);

// What this thread holds that another workstation could be waiting for: a server lock or an
// open transaction, other than those a test's stand-in for another workstation holds. Empty
// when nothing is held.
const char *coDrziVlakno();

// Tests refuse a box or a modal window shown while this thread holds a server lock or an open
// transaction. A test that means to show one (a dialog that keeps its lock while open) says so
// by keeping one of these meanwhile.
class BoxyPodZamkem {
public:
    BoxyPodZamkem();
    ~BoxyPodZamkem();
    BoxyPodZamkem(const BoxyPodZamkem &) = delete;
    BoxyPodZamkem &operator=(const BoxyPodZamkem &) = delete;
    static bool povoleny();
};

// A lock that a test's stand-in for another workstation holds on this thread: while drzi()
// says it is held, it does not count as this workstation's lock.
class CiziZamek {
public:
    explicit CiziZamek(std::function<bool()> drzi);
    ~CiziZamek();
    CiziZamek(const CiziZamek &) = delete;
    CiziZamek &operator=(const CiziZamek &) = delete;
    // How many stand-ins hold their lock now.
    static int drzene();

private:
    std::function<bool()> m_drzi;
};

}  // namespace platform
