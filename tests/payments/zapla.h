#pragma once

// "Zápis zaplacení" over the settlement test school: the dialog shown with the clerk's part.

#include "payments/tfzapla.h"

#include "common/dateedit.h"
#include "common/ovladace.h"
#include "tests/billing/vyuctovani.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace billingtest {

class ZaplaTest : public VyuctovaniTest {
protected:
    // Shows the payment entry with the clerk's part in drive.
    void zapla(const std::function<void(TFzapla &)> &drive)
    {
        platform::ModalDriver driver([&](QDialog &d) {
            if (&d == &disketa)
                return;
            drive(static_cast<TFzapla &>(d));
        });
        TFzapla form(ctx);
        platform::showModal(form);
        EXPECT_EQ(driver.shown().value(0), "Zápis zaplacení");
    }
    // The symbol typed and Enter pressed.
    static void vs(TFzapla &f, const QString &symbol)
    {
        f.suiEditVS->clear();
        QTest::keyClicks(f.suiEditVS, symbol);
        QTest::keyClick(f.suiEditVS, Qt::Key_Return);
    }
    // Name, id, class, pupil number, month/year, amount owed, paid, date as the dialog shows them.
    static QString stav(TFzapla &f)
    {
        return QStringList({f.EditJMENO->text(), f.EditID->text(), f.EditTRIDA->text(), f.EditCISLO_ZAKA->text(),
                            f.obdobi->suiSpinEdit1->text() + "/" + f.obdobi->suiNumberEdit2->text(),
                            f.suiNumberEditCastka->text().replace(QChar(0xA0), ' '), f.suiNumberEditUhrazeno->text(),
                            f.DateEdit1->date().toString("d.M.yyyy")})
            .join('|');
    }
    void platba(int id, int mesic, int jidlo, const QString &castka, const QString &uhrazeno, const QString &dne)
    {
        conn.exec(QStringLiteral("UPDATE jidlo SET castka=?, uhrazeno=?, dat_uhrady=? where id=? and mesic=? and jidlo=?"),
                  platform::Money::parse(castka).value(), platform::Money::parse(uhrazeno).value(),
                  QDate::fromString(dne, Qt::ISODate), id, mesic, jidlo);
    }
    QStringList uhrady(int id, int mesic)
    {
        QStringList out;
        for (const auto &r : radky(QStringLiteral("select jidlo, uhrazeno, dat_uhrady from jidlo where id=%1 and mesic=%2"
                                                  " order by jidlo").arg(id).arg(mesic)))
            out << r["jidlo"] + "|" + r["uhrazeno"] + "|" + r["dat_uhrady"];
        return out;
    }
};

}  // namespace billingtest
