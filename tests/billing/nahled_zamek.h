#pragma once

// Whether another workstation can take the billing lock while a print preview is open.

#include "billing/zamek.h"
#include "platform/db/connection.h"
#include "platform/base/zamky.h"

#include <QDialog>
#include <QPrintPreviewDialog>

#include <optional>

namespace billingtest {

// What the preview found: the server locks this thread held, and whether another
// workstation's connection got the billing lock while the preview was open.
struct ZamekPriNahledu {
    int drzeno = -1;
    std::optional<bool> volno;

    // At a print preview: notes both and closes it (true); another dialog is left alone (false).
    bool zkus(QDialog &d, db::Connection &jina)
    {
        if (!qobject_cast<QPrintPreviewDialog *>(&d))
            return false;
        drzeno = platform::drzeneZamky();
        billing::ZamekVypoctu zamek(jina);
        volno = zamek.ziskej();
        d.reject();
        return true;
    }
};

}  // namespace billingtest
