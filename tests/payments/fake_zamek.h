#pragma once

#include "billing/zamek.h"
#include "payments/disketazamek.h"
#include "platform/base/zamky.h"
#include "platform/widgets/dotaz.h"

#include <memory>

namespace testsupport {

// The billing lock as a test sets it: free or held elsewhere; counts the releases. Taken, it
// counts as a server lock this thread holds, as the real one does.
class FakeZamek : public payments::DisketaZamek {
public:
    FakeZamek(bool volny, int *uvolneni) : m_volny(volny), m_uvolneni(uvolneni) {}
    ~FakeZamek() override { pust(); }
    bool ziskej() override
    {
        if (m_volny && !m_drzi) {
            m_drzi = true;
            platform::zmenDrzeneZamky(1);
        }
        return m_volny;
    }
    void uvolni() override
    {
        ++*m_uvolneni;
        pust();
    }

private:
    void pust()
    {
        if (m_drzi)
            platform::zmenDrzeneZamky(-1);
        m_drzi = false;
    }

    bool m_volny;
    int *m_uvolneni;
    bool m_drzi = false;
};

// The dialog's billing lock held by another workstation's run: answers expects the refusal box,
// uvolneni counts the releases.
template <class Dialog>
void zamekJinde(Dialog &form, platform::ScriptedAnswers &answers, int &uvolneni)
{
    answers.expect(billing::ZamekVypoctu::zpravaObsazeno());
    form.zamek = std::make_unique<FakeZamek>(false, &uvolneni);
}

}  // namespace testsupport
