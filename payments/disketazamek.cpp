#include "payments/disketazamek.h"

#include "billing/zamek.h"

namespace payments {

namespace {

// The lock held on the server, as the billing run's lock of the connection's session. The
// server counts the holds of one session, so this one adds to the settlement's.
class ZamekNaServeru : public DisketaZamek {
public:
    explicit ZamekNaServeru(db::Connection &conn) : m_zamek(conn) {}
    bool ziskej() override { return m_zamek.ziskej(); }
    void uvolni() override { m_zamek.uvolni(); }

private:
    billing::ZamekVypoctu m_zamek;
};

}  // namespace

std::unique_ptr<DisketaZamek> zamekVypoctu(db::Connection &conn)
{
    return std::make_unique<ZamekNaServeru>(conn);
}

}  // namespace payments
