#pragma once

// The settlement dialog over the billing tests' school: March 2019 with a diner of every payment
// type, the resident billing run, the class picker and a diner search, and helpers to drive it.

#include "billing/tfdisketa.h"
#include "billing/tfvyucto.h"
#include "common/context.h"
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/print/report.h"
#include "tests/billing/skola.h"
#include "tests/common/hledani_zaka.h"
#include "tests/support/napapire.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace billingtest {

using testsupport::HledaniZaka;

class VyuctovaniTest : public SkolaTest {
protected:
    void SetUp() override
    {
        SkolaTest::SetUp();
        ctx.maSporoziro = true;
        ctx.disketa = &disketa;
        ctx.tridy = &tridy;
        ctx.search = &hledani;
        // March 2019: 20 serving days.
        zak(1, "Novák Jan", "5A", 7, "H");
        mesic(1, 3, 1, "25.00", {{4, "X"}});
        mesic(1, 3, 2, "10.00");
        zak(2, "Dvořák Petr", "5A", 11, "*", "", 15, "300.00");
        mesic(2, 3, 1, "25.00", {}, {}, "", "300.00");
        zak(3, "Svoboda Karel", "6B", 3, "1234567890", "0100", 21);
        mesic(3, 3, 1, "32.50");
        zak(4, "Černá Eva", "6B", 4, "2345678901", "0800", 21);
        mesic(4, 3, 1, "32.50", {{5, "X"}, {6, "S"}});
        zak(5, "Beneš Ivan", "5A", 2, "F", "", 15, "0", "100.00", 3);
        mesic(5, 3, 1, "25.00");
        zak(6, "Malý Tomáš", "11", 1, "H");
        mesic(6, 3, 1, "20.00");
        zak(7, "Veselá Jana", "6B", 5, "H", "", 21);
        mesic(7, 3, 1, "32.50");
    }

    // Shows the settlement with the clerk's part in drive; the billing run runs for real, the
    // class picker selects tridyVyberu and closes with "OK" unless zrusitVyber. Gives the
    // titles of the dialogs shown.
    QStringList ukaz(const std::function<void(TFvyucto &)> &drive, billing::PredaniVyuctovani predani = {})
    {
        platform::ModalDriver driver([&](QDialog &d) {
            if (&d == &disketa)
                return;
            if (&d == &tridy) {
                vyberTridy();
                if (!zrusitVyber)
                    platform::clickButton(d, "OK");
                return;
            }
            if (auto *f = qobject_cast<TFvyucto *>(&d))
                return drive(*f);
            if (jinyDialog)
                jinyDialog(d);
        });
        TFvyucto form(ctx, std::move(predani));
        platform::showModal(form);
        return driver.shown();
    }

    static void klikni(TFvyucto &f, const QString &radio) { platform::child<QRadioButton>(f, radio).click(); }
    // The enabled buttons among Tisk, Tisk složenek, Soubor do spořitelny, Soubor do banky, xls.
    static QStringList tiskova(TFvyucto &f)
    {
        QStringList out;
        for (QPushButton *b : {f.suiButton6, f.suiButton4, f.suiButton5, f.suiButton2, f.suiButton7}) {
            if (b->isEnabled())
                out << b->text();
        }
        return out;
    }

    QStringList radkyDisketa(const QString &sloupce)
    {
        QStringList out;
        for (const auto &r : radky(QStringLiteral("select %1 from disketa order by id, jidlo").arg(sloupce))) {
            QStringList h;
            for (const QString &s : sloupce.split(QLatin1Char(',')))
                h << r.value(s.trimmed().toLower());
            out << h.join(QLatin1Char('|'));
        }
        return out;
    }

    platform::FakeTime cas{QDateTime(QDate(2019, 3, 31), QTime(10, 0))};
    TFdisketa disketa{ctx};
    TFtridy tridy{ctx};
    HledaniZaka hledani;
    QStringList tridyVyberu;
    bool zrusitVyber = false;
    std::function<void(QDialog &)> jinyDialog;

private:
    void vyberTridy()
    {
        QAbstractItemModel *m = tridy.DBGrid1()->model();
        db::Query &q = tridy.ZQueryTr();
        for (int r = 0; r < m->rowCount(); ++r) {
            q.moveTo(r);
            if (tridyVyberu.contains(q.field(QStringLiteral("trida")).asString()))
                tridy.DBGrid1()->selectionModel()->select(m->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
};

}  // namespace billingtest
