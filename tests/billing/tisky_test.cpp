/*
 * Drives the month print dialogs of the billing test school end to end. Each test fills a dialog
 * through the fixture's helpers and presses "Tisk". It then checks the parameters the dialog left
 * on disketa and the report records the run produced. The non-payer list, the VAT report and the
 * other-prices print are traced from ticked boxes or typed classes to the template name, the
 * parameters and the row names. Some cases render a report to text and look for whole lines. The
 * class picker test drives the nested "Seznam tříd" dialog itself, and the last test reads every
 * month template without a fixture.
 */
#include "tests/billing/tisky.h"
#include "platform/widgets/formstorage.h"

using namespace billingtest;

namespace {

TEST_F(TiskyTest, NonPayerListSendsTheTickedPaymentTypesInTheirOrder)
{
    brezen();
    // Each case ticks some of the five payment-type boxes. typy is the string the dialog must
    // store in disketa.typyPlateb, always in box order 1 to 5 whatever the order of boxy: {5, 4,
    // 3, 2, 1} gives "S*HBF" and {2, 5} gives "*F". rezim is the mode expected: 201 when "datum
    // úhrady" is ticked, else 200.
    const struct {
        QList<int> boxy;   // suiCheckBox1..5 ticked
        bool datumUhrady;
        QString typy;
        int rezim;
        QStringList jmena;
    } cases[] = {
        {{}, false, "", 200, {}},   // no type: the run keeps no row
        {{5, 4, 3, 2, 1}, false, "S*HBF", 200, {"Novák", "Svoboda"}},
        {{2, 5}, false, "*F", 200, {"Novák"}},
        {{4}, true, "B", 201, {"Svoboda"}},
        // Paid in full: listed only for its own month with "datum úhrady".
        {{3}, false, "H", 200, {}},
        {{3}, true, "H", 201, {"Beneš"}},
    };
    for (const auto &c : cases) {
        // Set on every pass so that box 1, the savings-bank type, is enabled. typyPlateb is given
        // a stale value so the check proves the dialog overwrites it.
        ctx.maSporoziro = true;
        disketa.typyPlateb = QStringLiteral("left from an earlier run");
        const auto tisky = tiskni<TFvypnepla>([&](QDialog &d) {
            // Every box is set either way because the dialog restores the payment types kept from
            // the previous pass, as the next test shows.
            for (int i = 1; i <= 5; ++i)
                platform::child<QCheckBox>(d, QStringLiteral("suiCheckBox%1").arg(i)).setChecked(c.boxy.contains(i));
            platform::child<QCheckBox>(d, "suiCheckBoxDU").setChecked(c.datumUhrady);
        });
        const std::string kde = c.typy.toStdString();
        // The billing run's progress window comes after the dialog; vytiskni lets disketa's own
        // window pass without driving it.
        EXPECT_EQ(shown, QStringList({"Výpis neplatičů", "Probíhá výpočet"})) << kde;
        EXPECT_EQ(disketa.typyPlateb, c.typy);
        EXPECT_EQ(disketa.rezim, c.rezim) << kde;
        EXPECT_EQ(disketa.mesicVypoctu, 3);
        EXPECT_EQ(disketa.rokVypoctu, 2019);
        // The only parameter is the run's month and year, "3 / 2019", whatever types are ticked.
        jedenTisk(tisky, QStringLiteral("vypnepla.pts"), {"3 / 2019"}, c.jmena, kde);
    }
}

TEST_F(TiskyTest, NonPayerPaymentTypesAreKeptAndTheSavingsBankNeedsItsAccount)
{
    // Shows TFvypnepla with its own driver and never presses "Tisk", so only the state the dialog
    // restores and keeps is checked.
    const auto zobraz = [&](const std::function<void(QDialog &)> &drive) {
        platform::ModalDriver driver([&](QDialog &d) { drive(d); });
        TFvypnepla form(ctx);
        platform::showModal(form);
    };
    // First showing: nothing is stored yet and ctx.maSporoziro is unset, so box 1 is disabled and
    // every type is unticked. Ticking box 3 and DU sets up what the second showing must, or must
    // not, bring back.
    zobraz([](QDialog &d) {
        EXPECT_FALSE(platform::child<QCheckBox>(d, "suiCheckBox1").isEnabled()) << "no savings-bank account";
        for (int i = 1; i <= 5; ++i)
            EXPECT_FALSE(platform::child<QCheckBox>(d, QStringLiteral("suiCheckBox%1").arg(i)).isChecked()) << i;
        platform::child<QCheckBox>(d, "suiCheckBox3").setChecked(true);
        platform::child<QCheckBox>(d, "suiCheckBoxDU").setChecked(true);
    });
    // Another workstation's choice, with the savings bank ticked.
    platform::FormStorage(QStringLiteral("Fvypnepla")).writeBool(QStringLiteral("suiCheckBox1_Checked"), true);
    zobraz([](QDialog &d) {
        EXPECT_TRUE(platform::child<QCheckBox>(d, "suiCheckBox1").isChecked()) << "restored ticked, though disabled";
        EXPECT_FALSE(platform::child<QCheckBox>(d, "suiCheckBox1").isEnabled());
        EXPECT_TRUE(platform::child<QCheckBox>(d, "suiCheckBox3").isChecked());
        EXPECT_FALSE(platform::child<QCheckBox>(d, "suiCheckBox4").isChecked());
        EXPECT_FALSE(platform::child<QCheckBox>(d, "suiCheckBoxDU").isChecked()) << "only the payment types are kept";
    });
    // With a savings-bank account on the context, box 1 becomes enabled.
    ctx.maSporoziro = true;
    zobraz([](QDialog &d) { EXPECT_TRUE(platform::child<QCheckBox>(d, "suiCheckBox1").isEnabled()); });
}

TEST_F(TiskyTest, VatReportPrintsTheBasesAndTaxesPerRate)
{
    brezen();
    // An empty class filter prints the whole school with dph2.pts, and any typed classes use
    // dph1.pts. Beneš appears twice because he has rows for two meal kinds.
    const TiskTrid cases[] = {
        {"", "dph2.pts", {"Beneš", "Beneš", "Novák", "Svoboda"}},
        {"5A", "dph1.pts", {"Beneš", "Beneš", "Novák"}},
        {"5A,6B", "dph1.pts", {"Beneš", "Beneš", "Novák", "Svoboda"}},
    };
    for (const auto &c : cases) {
        // Stale values that the dialog must reset to 0 before the run.
        disketa.idZaka = 2;     // left from an earlier run
        disketa.setridit = 1;
        const auto tisky = tiskniTridy<TFdph>(c.trida);
        EXPECT_EQ(disketa.rezim, billing::rvVykazDPH);
        EXPECT_EQ(disketa.filtrTrid, c.trida);
        EXPECT_EQ(disketa.idZaka, 0);
        EXPECT_EQ(disketa.setridit, 0);
        jedenTisk(tisky, c.sablona, {}, c.jmena, "třídy " + c.trida.toStdString());
    }

    // Gross prices split by hand: 17 days at 25.00 with 15 %, 20 days at 32.50 with 21 %.
    const platform::Money novak = platform::Money(2500) * 17;
    const platform::Money svoboda = platform::Money(3250) * 20;
    // The base is the gross amount scaled by 100/(100 + rate). Novák has 20 − 3 = 17 days × 25.00
    // = 425.00, and 425.00 × 100/115 = 369.57. Svoboda has 20 × 32.50 = 650.00, and 650.00 ×
    // 100/121 = 537.19.
    const platform::Money zakl9 = novak.scaled(100, 115);
    const platform::Money zakl19 = svoboda.scaled(100, 121);
    ASSERT_EQ(zakl9.toSql(), "369.57");
    ASSERT_EQ(zakl19.toSql(), "537.19");
    // With no filler tiskni prints the whole school. The "Celkem" line's 40 days and 700,00
    // without VAT add both of Beneš' kinds: 20 × 25.00 plus 20 × 10.00.
    const QString papir = naPapire(tiskni<TFdph>().at(0));
    EXPECT_EQ(chybiNaPapire(papir,
                            {
                                QStringLiteral("Výkaz DPH – celá škola"),
                                QStringLiteral("Třída 5A"),
                                // name, kind, month, year, price, rate, days and base without VAT, reduced, standard
                                QStringLiteral("Beneš 1 3 2019 25,00 0 20 500,00 0 0,00 0,00 0 0,00 0,00"),
                                QStringLiteral("Novák 1 3 2019 25,00 15 0 0,00 17 369,57 55,43 0 0,00 0,00"),
                                QStringLiteral("Svoboda 1 3 2019 32,50 21 0 0,00 0 0,00 0,00 20 537,19 112,81"),
                                QStringLiteral("Celkem 40 700,00 17 369,57 55,43 20 537,19 112,81"),
                            }),
              QStringList())
        << papir.toStdString();
    // Headings of the reduced and the standard rate: days, base, tax.
    EXPECT_EQ(papir.count(QStringLiteral("sníž.")), 3) << papir.toStdString();
    EXPECT_EQ(papir.count(QStringLiteral("zákl.")), 3) << papir.toStdString();
    // The printed tax is the gross amount minus the base, so the rounding stays in the base.
    EXPECT_EQ((novak - zakl9).toSql(), "55.43");
    EXPECT_EQ((svoboda - zakl19).toSql(), "112.81");
}

TEST_F(TiskyTest, OtherPricesPrintTheSevenNamesOverTheDinersPrices)
{
    brezen();
    // The whole school uses ostace2.pts and a class filter uses ostace1.pts, with one row per
    // diner whatever meal kinds the diner has.
    const TiskTrid cases[] = {
        {"", "ostace2.pts", {"Beneš", "Novák", "Svoboda"}},
        {"6B", "ostace1.pts", {"Svoboda"}},
    };
    // The seven names SetUp writes on the calendar become the report's parameters, in order.
    const QStringList nazvy = {"Svačina", "Přesnídávka", "Nápoje", "Ovoce", "Mléko", "Výlet", "Kroužek"};
    for (const auto &c : cases) {
        const auto tisky = tiskniTridy<TFostace>(c.trida);
        EXPECT_EQ(disketa.rezim, billing::rvOstatniCeny);
        EXPECT_EQ(disketa.filtrTrid, c.trida);
        // One row per diner: the meal kind the calendar names.
        jedenTisk(tisky, c.sablona, nazvy, c.jmena, "třídy " + c.trida.toStdString());
    }
    // Beneš' 4,50 under "Svačina" is not set by brezen and comes from the fixture's own data. The
    // totals add the columns: 4.50 + 12.50 + 12.50 = 29.50.
    const QString papir = naPapire(tiskni<TFostace>().at(0));
    EXPECT_EQ(chybiNaPapire(papir,
                            {
                                QStringLiteral("Ostatní ceny – celá škola"),
                                QStringLiteral("Jméno Svačina Přesnídávka Nápoje Ovoce Mléko Výlet Kroužek"),
                                QStringLiteral("Beneš 4,50 0,00 0,00 0,00 0,00 0,00 0,00"),
                                QStringLiteral("Novák 12,50 8,00 0,00 0,00 0,00 0,00 150,00"),
                                QStringLiteral("Svoboda 12,50 0,00 5,00 0,00 0,00 0,00 0,00"),
                                QStringLiteral("Celkem 29,50 8,00 5,00 0,00 0,00 0,00 150,00"),
                            }),
              QStringList())
        << papir.toStdString();
}

TEST_F(TiskyTest, NonPayerPrintShowsThePeriodLine)
{
    brezen();
    // Needed so that box 1 can be ticked along with the other four.
    ctx.maSporoziro = true;
    const auto tisky = tiskni<TFvypnepla>([](QDialog &d) {
        for (int i = 1; i <= 5; ++i)
            platform::child<QCheckBox>(d, QStringLiteral("suiCheckBox%1").arg(i)).setChecked(true);
        // Setting the month to 11 makes the dialog change the year field from 2019 to 2018.
        platform::child<QSpinBox>(d, "suiSpinEdit1").setValue(11);
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiNumberEdit2").text(), "2018");
    });
    ASSERT_EQ(tisky.size(), 1);
    EXPECT_EQ(tisky[0].parameters, QStringList({"11 / 2018"}));
    // Moves every bill to November 2018 so that the second print, for 11 / 2018, has rows to
    // render.
    conn.exec(QStringLiteral("UPDATE jidlo SET mesic=11, rok=2018"));
    // This print ticks no boxes and still lists Novák (*) and Svoboda (B), because the types
    // ticked in the first print were kept.
    const QString papir = naPapire(tiskni<TFvypnepla>([](QDialog &d) {
                                      platform::child<QSpinBox>(d, "suiSpinEdit1").setValue(11);
                                  }).at(0));
    EXPECT_EQ(chybiNaPapire(papir,
                            {
                                QStringLiteral("Výpis neplatičů Období 11 / 2018"),
                                QStringLiteral("Jméno VS Typ Měsíc Rok Předepsáno Uhrazeno Dne"),
                                QStringLiteral("Třída 5A Novák 181110507 * 11 2018 425,00 0,00"),
                                QStringLiteral("Třída 6B Svoboda 181110603 B 11 2018 650,00 600,00 20.3.2019"),
                                QStringLiteral("Celkem 1 075,00 600,00"),
                            }),
              QStringList())
        << papir.toStdString();
}

TEST_F(TiskyTest, ClassBoxPicks)
{
    // The picker's rows: 1, 11, 12, 13, 5A, 6B.
    const struct {
        const char *jak;
        const char *tlacitko;
        QList<int> radky;   // chosen rows of the picker
        bool ok;            // closed with "OK", else by its close box
        QString box;
    } cases[] = {
        {"one class with OK", "?", {5}, true, "6B"},
        {"one class closed without a choice", "?", {5}, false, "7C"},
        {"several classes", "S", {4, 5}, true, "5A,6B"},
        {"several classes, none selected", "S", {}, true, ""},
        {"several classes closed without a choice", "S", {4, 5}, false, "7C"},
    };
    // Each case types 7C, then presses "?" to pick one class or "S" to pick several, drives the
    // "Seznam tříd" picker and checks the box. A choice made with OK replaces 7C, closing without
    // OK leaves 7C, and OK with nothing selected empties the box.
    for (const auto &c : cases) {
        platform::ModalDriver driver([&](QDialog &d) {
            if (&d == &tridy) {
                QAbstractItemModel *m = tridy.DBGrid1()->model();
                tridy.DBGrid1()->selectionModel()->clearSelection();
                for (int r : c.radky) {
                    // The "?" picker takes the grid's current row, and the "S" picker takes the
                    // selected rows.
                    if (QLatin1String(c.tlacitko) == QLatin1String("?"))
                        tridy.DBGrid1()->setCurrentIndex(m->index(r, 0));
                    else
                        tridy.DBGrid1()->selectionModel()->select(m->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
                }
                if (c.ok)
                    platform::clickButton(d, "OK");
                return;
            }
            platform::setLineEdit(d, "suiEdit1", "7C");
            platform::clickButton(d, QString::fromLatin1(c.tlacitko));
            EXPECT_EQ(platform::child<QLineEdit>(d, "suiEdit1").text(), c.box) << c.jak;
        });
        TFdph form(ctx);
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList({"Výkaz DPH", "Seznam tříd"})) << c.jak;
    }
}

// Runs without a fixture. Each template must be found by its name even though the fallback path
// given does not exist, and its text must parse without throwing.
TEST(BillingReports, EveryPrintOfAMonthHasATemplateThatReads)
{
    for (const char *name : {"vypnepla.pts", "dph1.pts", "dph2.pts", "ostace1.pts", "ostace2.pts"}) {
        const auto text = platform::reportTemplateText(QString::fromLatin1(name), QStringLiteral("/nonexistent/") + name);
        ASSERT_TRUE(text) << name;
        EXPECT_NO_THROW(platform::parseReportTemplate(*text)) << name;
    }
}

}  // namespace
