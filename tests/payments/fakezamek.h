#pragma once

#include "payments/disketazamek.h"

namespace testsupport {

// The billing run's lock as another workstation leaves it: free or held; counts its releases.
class FakeZamek : public payments::DisketaZamek {
public:
    FakeZamek(bool volny, int *uvolneni) : m_volny(volny), m_uvolneni(uvolneni) {}
    bool ziskej() override { return m_volny; }
    void uvolni() override { ++*m_uvolneni; }

private:
    bool m_volny;
    int *m_uvolneni;
};

}  // namespace testsupport
