#pragma once

#include "payments/disketazamek.h"

namespace testsupport {

// The billing lock as a test sets it: free or held elsewhere; counts the releases.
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
