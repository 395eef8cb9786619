#pragma once

#include <QString>

#include <memory>

namespace db {
class Connection;
}

namespace payments {

// The lock of the billing run on table disketa as the file dialogs take it: held while a dialog
// rewrites disketa and writes its files, so no other workstation refills the table meanwhile.
class DisketaZamek {
public:
    virtual ~DisketaZamek() = default;
    // False when another workstation holds it.
    virtual bool ziskej() = 0;
    virtual void uvolni() = 0;
};

// The billing run's lock of the connection's session: refused while another workstation holds
// it; the session that holds it for its settlement takes it again, and giving it back leaves
// the settlement's hold as it was.
std::unique_ptr<DisketaZamek> zamekVypoctu(db::Connection &conn);

}  // namespace payments
