/*
 * Tests saving a diner card through TFkarta. Each test opens the card modally with karta(), fills
 * fields with pole() and presses "Zapsat" through zapsat(). It then checks the rows in zaci,
 * jidlo, neprit and karty, the online zaci table, the requests that TerminalStandIn recorded, and
 * the log files. Messages the card raises are matched in order by ScriptedAnswers, and pending()
 * shows whether every expected one appeared. The clock is fixed at 20 Nov 2026 9:00, which is why
 * karty rows carry that date and time. Tests about chips call znacka() before opening the card,
 * because the marker file decides whether the terminals are contacted.
 */
#include "diners/tfkarta.h"

#include "common/context.h"
#include "common/tridy.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/widgets/modal.h"
#include "tests/common/skolni_rok.h"
#include "tests/exchange/terminal_fixture.h"
#include "tests/exchange/terminal_standin.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace testsupport;

namespace {

// The online database's ICO of this school; only tests that put it into ctx.ico make the card
// touch the online zaci table.
const QString kIco = QStringLiteral("12345678");
// The run of 28 asterisks that sits between the day pattern and the name in every record sent to
// the terminals.
const QString kHvezdy28 = QString(28, QLatin1Char('*'));

// The card record of chip A as the terminals hold it, and the lines a change to NEWCHIP1 sends.
const QString kZaznamA = QStringLiteral("Q0001AB12CD342") + QStringLiteral("1100A**0111**1") + kHvezdy28
                         + QStringLiteral("NovakJan      ");
// Keeps the first 14 characters of record A and replaces the rest with 42 asterisks and a padded
// CipZrusen, so it is 70 characters long like kZaznamA (14 + 14 + 28 + 14).
const QString kZrusenoA = QStringLiteral("Q0001AB12CD342") + QString(42, QLatin1Char('*')) + QStringLiteral("CipZrusen     ");
// Record A with only its leading part changed to the new chip, so the day pattern read back from
// the terminals carries over unchanged.
const QString kZaznamNove = QStringLiteral("Q0001NEWCHIP12") + QStringLiteral("1100A**0111**1") + kHvezdy28
                            + QStringLiteral("NovakJan      ");

// School year 2026/2027 with two meal kinds and the price rows of 5A, 6B and 1A. Novák Jan (7) has chip AB12CD34, every month of
// kind 1 (regular payment 100, a cancelled day in November, an amount billed in September) and
// January of kind 2 only; both diners have rows of last year too, and id 41 is the largest of
// any year. The online database knows Novák in this school and in another one.
class KartaZapisTest : public SchoolDbTest, public CRoot {
protected:
    // Members are built in declaration order, so ctx exists before tridy(ctx) and online exists
    // before onlineConn takes its settings.
    KartaZapisTest()
        : time(QDateTime(QDate(2026, 11, 20), QTime(9, 0))), slozka(local(QString())), za(conn), tridy(ctx),
          online(TestDatabase::Online), onlineConn(online.settings())
    {
        // The seq_1_to_12 insert gives diner 7 one kind-1 row per month. Its rok is 2026 for
        // months 9–12 and 2027 otherwise, its sazba is 30 + month, and only July has zrusen 'Z'.
        // For example, September has sazba 39 and January has sazba 31.
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', 2, 0);"
            "INSERT INTO ceny (srok, trida, sazba, sazba2, skupina, dph) VALUES ('20262027', '5A', 31.50, 12.50, '2', 12),"
            " ('20262027', '6B', 33.00, 13.00, '3', 12), ('20262027', '1A', 28.00, 12.00, '1', 12);"
            "INSERT INTO zaci (id, srok, jmeno, ulice, trida, skupina, cislo_zaka, karta, pzal, heslo) VALUES"
            " (7, '20262027', 'Novák Jan', 'Lipová 3', '5A', '2', 1, 'AB12CD34', 450.00, '4321'),"
            " (8, '20262027', 'Malá Eva', '', '5A', '2', 2, '', 0, ''),"
            " (7, '20252026', 'Novák Jan', '', '4A', '2', 3, '', 0, ''),"
            " (41, '20242025', 'Starý Petr', '', '9A', '3', 1, '', 0, '');"
            "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, sazba, zrusen, pzal) SELECT 7, '20262027', seq,"
            " IF(seq >= 9, 2026, 2027), 1, 30 + seq, IF(seq = 7, 'Z', ''), 100 FROM seq_1_to_12;"
            "UPDATE jidlo SET den5 = 'X' WHERE id = 7 AND mesic = 11;"
            "UPDATE jidlo SET castka = 50 WHERE id = 7 AND mesic = 9;"
            "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, sazba, zrusen) VALUES"
            " (7, '20262027', 1, 2027, 2, 12.5, ''), (7, '20252026', 3, 2026, 2, 99, 'Z');"
            "INSERT INTO neprit (srok, id, jidlo, neprit1) VALUES ('20262027', 7, 1, 'T'), ('20252026', 7, 2, 'T');"
            "INSERT INTO zmeny (id, datum, jidlo, obj_p, obj_n, odkud) VALUES (7, '2026-11-02', '1', '1', '0', 'x');"));
        // The row with ICO 99999999 shares id 7 with Novák and is checked as untouched, so online
        // statements must filter on ICO as well as ID.
        online.run(QStringLiteral("INSERT INTO zaci (ICO, ID, JMENO, TRIDA, SKUPINA, HESLO) VALUES"
                                  " ('12345678', 7, 'Novák Jan', '5A', '2', 'tajne77'),"
                                  " ('12345678', 8, 'Malá Eva', '5A', '2', 'eva1'),"
                                  " ('99999999', 7, 'Jiná škola', '1A', '1', 'jine');"));
        // Writes cesta into the [Regina] section of obedars.ini in the working folder before any
        // card is opened.
        ini().writeString(QStringLiteral("Regina"), QStringLiteral("cesta"), cesta);
        testsupport::skolniRok(ctx, conn, 2026, 2);
        // The card takes the online connection, the diner query and the class list from ctx, so
        // each of them must be set before karta() runs.
        ctx.ZConnectionO = &onlineConn;
        // za only gets its SQL and is never opened here; the first test checks that a save leaves
        // it inactive.
        za.setSql(QStringLiteral("select * from zaci where srok='20262027'"));
        ctx.ZQueryZa = &za;
        ctx.tridy = &tridy;
    }

    // Returns a new IniFile on each call, so settings written by a test go to the same obedars.ini
    // file.
    platform::IniFile ini() const { return platform::IniFile(local(QStringLiteral("obedars.ini"))); }
    // Creates regina/_kdy.slo. Tests that expect terminal traffic need this file, and
    // ChipIsOnlyLogged removes it to test the case without it.
    void znacka() { platform::writeTextLines(local(QStringLiteral("regina/_kdy.slo")), {"20261116", "7:00:00", "20261116"}); }

    // The first value of the first row that the query returns on the school connection.
    QString text(const QString &sql) { return firstValue(conn, sql); }

    // Month rows of this school year as "rok|sazba|zrusen|pzal|castka|den5".
    struct Mesic {
        int mesic, jidlo;
        const char *radek;
    };
    // concat_ws skips NULLs, so an empty field in radek means an empty string in the row. A NULL
    // would shift every column after it. The failing month and kind are streamed into the message.
    void mesice(int id, std::initializer_list<Mesic> ocekavane)
    {
        for (const Mesic &m : ocekavane)
            EXPECT_EQ(text(QStringLiteral("select concat_ws('|', rok, sazba, zrusen, pzal, castka, den5) from jidlo"
                                          " where srok='20262027' and id=%1 and mesic=%2 and jidlo=%3")
                               .arg(id)
                               .arg(m.mesic)
                               .arg(m.jidlo)),
                      QLatin1String(m.radek))
                << m.mesic << "/" << m.jidlo;
    }
    // Same as text(), but run on the online connection.
    QString onlineText(const QString &sql) { return firstValue(onlineConn, sql); }

    // Opens the card of diner id (0: a new one) and lets drive fill it and press its buttons.
    void karta(int id, const std::function<void(TFkarta &)> &drive)
    {
        // The driver runs drive on each modal dialog while it is shown, so every click and check
        // inside drive happens while the card is open.
        platform::ModalDriver driver([&](QDialog &d) { drive(static_cast<TFkarta &>(d)); });
        // Blocks until the card closes, either by a successful Zapsat, by Zpět or by delete.
        TFkarta::otevri(ctx, id);
        // Only the card itself may pass through the driver; the card's messages are handled by
        // ScriptedAnswers instead.
        EXPECT_EQ(driver.shown(), QStringList({"Karta strávníka"}));
    }

    static void pole(TFkarta &k, const char *sloupec, const QString &hodnota)
    {
        // Card fields are named "suiDBEdit" followed by the column, so the call pole(k, "trida",
        // …) sets suiDBEdittrida.
        platform::setLineEdit(k, QStringLiteral("suiDBEdit") + QLatin1String(sloupec), hodnota);
    }
    // Presses "Zapsat"; true when the card closed with it.
    static bool zapsat(TFkarta &k)
    {
        // The click has to find the button. The card counts as saved only when it is both Accepted
        // and hidden, so a refused save that stays open returns false.
        EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zapsat")));
        return k.result() == QDialog::Accepted && !k.isVisible();
    }

    // Fixed time that the card reads when it logs chips into karty (date 2026-11-20, time
    // 9:00:00).
    platform::FakeTime time;
    WorkingFolder slozka;
    common::ProgramContext ctx;
    db::Query za;
    TFtridy tridy;
    // The online test database must be declared before onlineConn, which is built from its
    // settings.
    TestDatabase online;
    db::Connection onlineConn;
    // Watches the regina folder and records every request, the chips it knows, the card records
    // per chip, and whether it answers at all.
    TerminalStandIn terminal{local(QStringLiteral("regina"))};
};

TEST_F(KartaZapisTest, NewDinerGetsTheNextIdOfAnyYearAndAllItsRows)
{
    // Id 0 opens an empty card for a new diner.
    karta(0, [&](TFkarta &k) {
        pole(k, "jmeno", QStringLiteral("Nový Adam"));
        pole(k, "trida", QStringLiteral("5A"));
        // Fills the prices of class 5A, which the loop below then overwrites with typed ones.
        EXPECT_TRUE(k.tridaExit());   // as leaving the field: the class's prices, then the typed ones
        pole(k, "skupina", QStringLiteral("2"));
        pole(k, "pzal", QStringLiteral("450,75"));
        for (int m = 1; m <= 12; ++m) {
            // Prices use a decimal comma and are stored as 31.50 and 30.00; September is the one
            // month with a different price.
            k.suiNumberEdit(m, 1)->setText(m == 9 ? QStringLiteral("30") : QStringLiteral("31,50"));
            k.suiNumberEdit(m, 2)->setText(QStringLiteral("12,5"));
        }
        // Only July of kind 1 is marked cancelled, which comes back as zrusen 'Z'.
        k.zrusenBox(7, 1)->setChecked(true);
        k.trvaleBox(3, 2)->setChecked(true);
        // With the starting month set to 11, only November to August get the regular payment,
        // while September and October keep 0.
        k.platiOd->setChecked(true);
        k.platiOdMesic->setValue(11);
        EXPECT_TRUE(zapsat(k));
    });

    // The new id is 42 because 41 is the largest id of any school year, even though diner 41
    // belongs to 2024/2025.
    EXPECT_EQ(text("select concat_ws('|', srok, jmeno, trida, skupina, pzal, ucet) from zaci where id=42"),
              "20262027|Nový Adam|5A|2|450.75|H");
    // 12 months × 2 meal kinds = 24 rows.
    EXPECT_EQ(text("select count(*) from jidlo where id=42"), "24");
    // One pattern row per meal kind.
    EXPECT_EQ(text("select count(*) from neprit where id=42"), "2");
    // The regular payment from November to August, in whole crowns, on kind 1 only.
    mesice(42, {
                   {9, 1, "2026|30.00||0.00|0.00|"},    {10, 1, "2026|31.50||0.00|0.00|"},
                   {11, 1, "2026|31.50||450.00|0.00|"}, {12, 1, "2026|31.50||450.00|0.00|"},
                   {1, 1, "2027|31.50||450.00|0.00|"},  {7, 1, "2027|31.50|Z|450.00|0.00|"},
                   {8, 1, "2027|31.50||450.00|0.00|"},  {11, 2, "2026|12.50||0.00|0.00|"},
                   {8, 2, "2027|12.50||0.00|0.00|"},
               });
    // Only kind 2 got a pattern day ticked, and its row carries the class 5A.
    EXPECT_EQ(text("select concat(trida, '|', neprit1, neprit3, '|') from neprit where id=42 and jidlo=2"), "5A|T|");
    EXPECT_EQ(text("select concat(neprit1, neprit3, '|') from neprit where id=42 and jidlo=1"), "|");
    // No chip was typed, so nothing goes into karty and the terminals get no request.
    EXPECT_EQ(text("select count(*) from karty"), "0");
    EXPECT_TRUE(terminal.requests.isEmpty());
    EXPECT_FALSE(za.isActive());
}

TEST_F(KartaZapisTest, ExistingDinerIsSavedAndMissingRowsAreCreated)
{
    karta(7, [&](TFkarta &k) {
        pole(k, "ulice", QStringLiteral("Nová 5"));
        // Only January of kind 1 changes its price: 31 becomes 29.
        k.suiNumberEdit(1, 1)->setText(QStringLiteral("29"));
        // July of kind 1 had 'Z' from the fixture; unticking it clears zrusen.
        k.zrusenBox(7, 1)->setChecked(false);
        // March of kind 2 and its pattern have no rows yet.
        k.suiNumberEdit(3, 2)->setText(QStringLiteral("12"));
        k.trvaleBox(2, 2)->setChecked(true);
        k.platiOd->setChecked(true);
        // From March: the months 3–8 get 450 (zaci.pzal), while January, February, September and
        // November keep 100.
        k.platiOdMesic->setValue(3);
        EXPECT_TRUE(zapsat(k));
    });
    // Columns the card does not change, such as karta, heslo and pzal, keep their stored values.
    EXPECT_EQ(text("select concat_ws('|', jmeno, ulice, karta, heslo, pzal) from zaci where srok='20262027' and id=7"),
              "Novák Jan|Nová 5|AB12CD34|4321|450.00");
    // From March to August the regular payment; the other months keep theirs, and every
    // column the card does not show stays as it was.
    mesice(7, {
                  {1, 1, "2027|29.00||100.00|0.00|"},  {2, 1, "2027|32.00||100.00|0.00|"},
                  {3, 1, "2027|33.00||450.00|0.00|"},  {7, 1, "2027|37.00||450.00|0.00|"},
                  {9, 1, "2026|39.00||100.00|50.00|"}, {11, 1, "2026|41.00||100.00|0.00|X"},
                  {1, 2, "2027|12.50||0.00|0.00|"},    {3, 2, "2027|12.00||0.00|0.00|"},
                  {10, 2, "2026|0.00||0.00|0.00|"},
              });
    // Kind 1 had 12 rows and kind 2 had January only; the save creates the other 11 rows of kind
    // 2, which gives 24.
    EXPECT_EQ(text("select count(*) from jidlo where srok='20262027' and id=7"), "24");
    // The missing kind-2 pattern row is created with the diner's class.
    EXPECT_EQ(text("select concat(trida, '|', neprit1, neprit2) from neprit where srok='20262027' and id=7 and jidlo=2"),
              "5A|T");
    // The kind-1 pattern that already existed is kept.
    EXPECT_EQ(text("select neprit1 from neprit where srok='20262027' and id=7 and jidlo=1"), "T");
    // Last year's rows of the same diner are not touched.
    EXPECT_EQ(text("select concat(sazba, zrusen) from jidlo where srok='20252026' and id=7"), "99.00Z");
    EXPECT_EQ(text("select concat(neprit1, neprit2, '|') from neprit where srok='20252026' and id=7"), "T|");
    EXPECT_EQ(text("select count(*) from karty"), "0") << "the chip did not change";
}

TEST_F(KartaZapisTest, ClassAndGroupMustBeFilledIn)
{
    platform::ScriptedAnswers answers;
    // Messages are expected in this order: first the missing class, then the missing group.
    answers.expect(QStringLiteral("Není vyplněna třída!")).expect(QStringLiteral("Není vyplněna skupina!"));
    karta(0, [&](TFkarta &k) {
        // The window must be active for focusWidget() to report where the card moved the focus.
        k.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&k));
        pole(k, "jmeno", QStringLiteral("Nový Adam"));
        EXPECT_FALSE(zapsat(k));
        // Lets the queued focus change take effect before it is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(k.focusWidget(), &platform::child<QLineEdit>(k, "suiDBEdittrida"));
        pole(k, "trida", QStringLiteral("5A"));
        EXPECT_TRUE(k.tridaExit());
        // tridaExit() filled the group from the price row of 5A, so it is cleared here to reach
        // the second check.
        pole(k, "skupina", QString());
        EXPECT_FALSE(zapsat(k));
        QCoreApplication::processEvents();
        EXPECT_EQ(k.focusWidget(), &platform::child<QLineEdit>(k, "suiDBEditskupina"));
        // After a refused validation suiButton1 stays enabled, unlike after a write that failed
        // part way.
        EXPECT_TRUE(k.suiButton1->isEnabled());
        EXPECT_TRUE(k.isVisible());
    });
    EXPECT_EQ(answers.pending(), 0);
    // The fixture's four zaci rows are still the only ones.
    EXPECT_EQ(text("select count(*) from zaci"), "4");
}

TEST_F(KartaZapisTest, PriceThatIsNoAmountIsRefusedBeforeAnythingIsWritten)
{
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Cena jídla 2 v měsíci 4"));
    karta(7, [&](TFkarta &k) {
        pole(k, "ulice", QStringLiteral("Nová 5"));
        // Three decimal places are not an amount, so this price alone makes the save fail.
        k.suiNumberEdit(4, 2)->setText(QStringLiteral("12,345"));
        EXPECT_FALSE(zapsat(k));
        EXPECT_TRUE(k.suiButton1->isEnabled());
        // The card turns to page index 1 to show the refused price.
        EXPECT_EQ(k.suiPageControl1->currentIndex(), 1);
    });
    EXPECT_EQ(answers.pending(), 0);
    // The street typed in the same save is not written either.
    EXPECT_EQ(text("select ulice from zaci where srok='20262027' and id=7"), "Lipová 3");
}

// Every row of one "Zapsat" is written together or not at all.
TEST_F(KartaZapisTest, AFailureHalfWayLeavesTheDinerAsItWas)
{
    platform::ScriptedAnswers answers;
    // The two messages must each mention neprit, and the first one must be shown as an error.
    answers.expectContains(QStringLiteral("neprit")).expectContains(QStringLiteral("neprit"));
    karta(0, [&](TFkarta &k) {
        // Renaming the table inside drive, after the card has opened, makes the card's neprit
        // statements fail while zaci and jidlo can still be written.
        school.run(QStringLiteral("RENAME TABLE neprit TO neprit_pryc"));
        pole(k, "jmeno", QStringLiteral("Nový Adam"));
        pole(k, "trida", QStringLiteral("5A"));
        pole(k, "skupina", QStringLiteral("2"));
        EXPECT_FALSE(zapsat(k));
        EXPECT_TRUE(k.isVisible());
        // After a failed write suiButton1 is disabled.
        EXPECT_FALSE(k.suiButton1->isEnabled()) << "only \"Zpět\" is left";
    });
    // Neither the new diner nor any of its months survives.
    EXPECT_EQ(text("select count(*) from zaci where id>41"), "0");
    EXPECT_EQ(text("select count(*) from jidlo where id>41"), "0");
    EXPECT_EQ(answers.shown().value(0).kind, platform::ShownBox::Error);

    // Restored before the card opens, then renamed again inside drive so the card can load diner 7
    // first.
    school.run(QStringLiteral("RENAME TABLE neprit_pryc TO neprit"));
    karta(7, [&](TFkarta &k) {
        school.run(QStringLiteral("RENAME TABLE neprit TO neprit_pryc"));
        pole(k, "jmeno", QStringLiteral("Novák Jan Petr"));
        k.suiNumberEdit(1, 1)->setText(QStringLiteral("1"));
        // A chip change without the marker file: the karty check below shows that its log row is
        // rolled back with the rest.
        pole(k, "karta", QStringLiteral("NEWCHIP1"));
        EXPECT_FALSE(zapsat(k));
    });
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(text("select concat(jmeno, '|', karta) from zaci where srok='20262027' and id=7"), "Novák Jan|AB12CD34");
    // 31.00 is the fixture's 30 + 1 for January, not the typed 1.
    EXPECT_EQ(text("select sazba from jidlo where srok='20262027' and id=7 and mesic=1 and jidlo=1"), "31.00");
    EXPECT_EQ(text("select count(*) from karty"), "0");
}

// Chip changes with the terminal window open (the marker exists).
TEST_F(KartaZapisTest, ReplacingAChipLogsTheOldOneAndSendsBothLines)
{
    znacka();
    // The terminals report chip A and hold record A for it.
    terminal.chips << QStringLiteral("AB12CD34");
    terminal.cards.insert(QStringLiteral("AB12CD34"), kZaznamA);
    karta(7, [&](TFkarta &k) {
        pole(k, "karta", QStringLiteral("NEWCHIP1"));
        EXPECT_TRUE(zapsat(k));
        // The card keeps the record it read back for the old chip.
        EXPECT_EQ(k.radekStareKarty, kZaznamA);
    });
    // The karty row copies the diner's data as it was, with the old chip and the fixed time.
    EXPECT_EQ(text("select concat_ws('|', id, jmeno, ulice, trida, cislo_zaka, datum, cas, karta) from karty"),
              "7|Novák Jan|Lipová 3|5A|1|2026-11-20 09:00:00|9:00:00|AB12CD34");
    EXPECT_EQ(text("select count(*) from karty"), "1");
    // First a read request for the old chip, then one request carrying both the line that drops
    // chip A and the new record.
    EXPECT_EQ(terminal.requests, (QList<QStringList>{{"P0001AB12CD34"}, {kZrusenoA, kZaznamNove}}));
    EXPECT_EQ(terminal.chips, QStringList({"NEWCHIP1"}));
    EXPECT_EQ(text("select karta from zaci where srok='20262027' and id=7"), "NEWCHIP1");

    // The log names each request file and answer.
    QStringList slova;
    // Log lines start with "d.m.yyyy h:mm:ss"; only the text after the time is compared.
    static const QRegularExpression zaznam(QStringLiteral("^\\d+\\.\\d+\\.\\d{4} \\d+:\\d\\d:\\d\\d (.*)$"));
    for (const QString &radek : lines(QStringLiteral("terminal.log"))) {
        const auto m = zaznam.match(radek);
        if (m.hasMatch())
            slova << m.captured(1);
    }
    // Each of the two exchanges writes a request file and waits for rexcom.sta; the read also
    // waits for Output.txt.
    EXPECT_EQ(slova, QStringList({"topc1.CFG", "rexcom.sta", "Output.txt", "toterm1.CFG", "rexcom.sta"}));
}

TEST_F(KartaZapisTest, FirstChipSendsOneRecordWithTheDefaultDays)
{
    znacka();
    // Malá Eva has no chip, so no old record is read.
    karta(8, [&](TFkarta &k) {
        pole(k, "karta", QStringLiteral("FIRST001"));
        EXPECT_TRUE(zapsat(k));
    });
    // A single request with the default day pattern.
    EXPECT_EQ(terminal.requests,
              (QList<QStringList>{{QStringLiteral("Q0001FIRST0012") + QStringLiteral("11111**11111**") + kHvezdy28
                                   + QStringLiteral("MalaEva       ")}}));
    // Nothing is logged, because there was no old chip.
    EXPECT_EQ(text("select count(*) from karty"), "0");
}

TEST_F(KartaZapisTest, ChipIsOnlyLoggedWhenRemovedOrWithoutTheTerminalWindow)
{
    const struct {
        const char *nazev;
        bool znacka;
        const char *novaKarta;
    } pripady[] = {
        {"removed, window open", true, ""},
        {"replaced, no window", false, "NEWCHIP1"},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.nazev);
        // Each case starts with chip A, an empty karty table and no marker file.
        school.run(QStringLiteral("UPDATE zaci SET karta='AB12CD34' WHERE id=7; DELETE FROM karty;"));
        QFile::remove(local(QStringLiteral("regina/_kdy.slo")));
        if (p.znacka)
            znacka();
        karta(7, [&](TFkarta &k) {
            pole(k, "karta", QLatin1String(p.novaKarta));
            EXPECT_TRUE(zapsat(k));
        });
        // In both cases the old chip is logged even though the terminals are not contacted.
        EXPECT_EQ(text("select concat(id, '|', karta) from karty"), "7|AB12CD34");
        EXPECT_EQ(text("select karta from zaci where srok='20262027' and id=7"), QLatin1String(p.novaKarta));
        EXPECT_TRUE(terminal.requests.isEmpty());
    }
}

TEST_F(KartaZapisTest, TerminalFailuresAreShownAndTheSaveStands)
{
    znacka();
    platform::ScriptedAnswers answers;
    // The terminals do not know the old chip: the new one gets the default days.
    answers.expect(QStringLiteral("Přenos (příjem) se nezdařil. Opakujte! Chyba počtu."));
    karta(7, [&](TFkarta &k) {
        pole(k, "karta", QStringLiteral("NEWCHIP1"));
        EXPECT_TRUE(zapsat(k));
    });
    ASSERT_EQ(terminal.requests.size(), 2);
    // The second request carries the new chip with the default day pattern.
    EXPECT_EQ(terminal.requests.at(1), QStringList({QStringLiteral("Q0001NEWCHIP12") + QStringLiteral("11111**11111**")
                                                    + kHvezdy28 + QStringLiteral("NovakJan      ")}));

    // Terminals that never answer.
    terminal.silent = true;
    answers.expect(QStringLiteral("Přenos (příjem) se nezdařil. Opakujte! Není soubor z terminálu."))
        .expect(QStringLiteral("Přenos 1 (odeslání) se nezdařil. Opakujte! Není kontrola z terminálu."));
    karta(7, [&](TFkarta &k) {
        pole(k, "karta", QStringLiteral("THIRD001"));
        EXPECT_TRUE(zapsat(k));
    });
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(text("select karta from zaci where srok='20262027' and id=7"), "THIRD001");
    // Each of the two chip changes logged the chip it replaced.
    EXPECT_EQ(text("select group_concat(karta order by karta) from karty"), "AB12CD34,NEWCHIP1");
}

TEST_F(KartaZapisTest, GroupThatIsNoNumberIsRefusedBeforeAnythingIsWritten)
{
    // The marker and the ICO are set so that the check below shows nothing reached either the
    // terminals or the online database.
    znacka();
    ctx.ico = kIco;
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Skupina „A“ není celé číslo."));
    karta(8, [&](TFkarta &k) {
        pole(k, "skupina", QStringLiteral("A"));
        pole(k, "karta", QStringLiteral("FIRST001"));
        EXPECT_FALSE(zapsat(k));
        EXPECT_TRUE(k.suiButton1->isEnabled());
    });
    EXPECT_EQ(answers.pending(), 0);
    // The local row and the online row both keep group 2 and no chip.
    EXPECT_EQ(text("select concat(skupina, '|', karta) from zaci where srok='20262027' and id=8"), "2|");
    EXPECT_EQ(onlineText("select SKUPINA from zaci where ICO='12345678' and ID=8"), "2");
    EXPECT_TRUE(terminal.requests.isEmpty());
}

TEST_F(KartaZapisTest, OnlineRowFollowsTheSavedDiner)
{
    ctx.ico = kIco;
    // Quotes, a backslash and a semicolon go through unchanged.
    const QString jmeno = QStringLiteral("O'Neil; \"Jo\" \\ Z");
    platform::ScriptedAnswers answers;
    // Moving to another class raises a message that names the old and the new class.
    answers.expectContains(QStringLiteral("z třídy „5A“ do třídy „6B“"));
    karta(7, [&](TFkarta &k) {
        pole(k, "jmeno", jmeno);
        pole(k, "trida", QStringLiteral("6B"));
        pole(k, "skupina", QStringLiteral("3"));
        EXPECT_TRUE(zapsat(k));
    });
    EXPECT_EQ(text("select jmeno from zaci where srok='20262027' and id=7"), jmeno);
    // The name, class and group follow the save, and the online password is kept.
    EXPECT_EQ(onlineText("select concat_ws('|', JMENO, TRIDA, SKUPINA, HESLO) from zaci where ICO='12345678' and ID=7"),
              jmeno + "|6B|3|tajne77");
    EXPECT_EQ(answers.pending(), 0);
    // The other school's row with the same id stays as it was.
    EXPECT_EQ(onlineText("select concat_ws('|', JMENO, HESLO) from zaci where ICO='99999999' and ID=7"), "Jiná škola|jine");
}

TEST_F(KartaZapisTest, NewDinerOnlineGetsItsPasswordOrTheDefaultOne)
{
    ctx.ico = kIco;
    const struct {
        const char *nastaveni;   // [Online] zakladniHeslo, empty: not set
        const char *heslo;       // typed on the card
        const char *online;
    } pripady[] = {
        {"", "", "kOpUrZ4tme"},
        {"Jine;'123", "", "Jine;'123"},
        {"", "5555", "5555"},
    };
    // Each case adds one new diner, so the ids are 42, 43 and 44.
    int id = 42;
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.online);
        // The setting written in case 2 stays in the file for case 3, so the typed 5555 takes
        // priority over it there.
        if (*p.nastaveni)
            ini().writeString(QStringLiteral("Online"), QStringLiteral("zakladniHeslo"), QLatin1String(p.nastaveni));
        // A row the online database still keeps under the new id is replaced.
        online.run(QStringLiteral("INSERT INTO zaci (ICO, ID, JMENO) VALUES ('12345678', %1, 'Zbytek')").arg(id));
        karta(0, [&](TFkarta &k) {
            pole(k, "jmeno", QStringLiteral("Nová Ema"));
            pole(k, "trida", QStringLiteral("1A"));
            pole(k, "skupina", QStringLiteral("1"));
            pole(k, "heslo", QLatin1String(p.heslo));
            EXPECT_TRUE(zapsat(k));
        });
        // Locally the typed password is stored as it is, even when it is empty.
        EXPECT_EQ(text(QStringLiteral("select heslo from zaci where id=%1").arg(id)), QLatin1String(p.heslo));
        EXPECT_EQ(onlineText(QStringLiteral("select group_concat(concat_ws('|', JMENO, TRIDA, SKUPINA, HESLO)) from zaci"
                                            " where ICO='12345678' and ID=%1")
                                 .arg(id)),
                  QStringLiteral("Nová Ema|1A|1|") + QLatin1String(p.online));
        ++id;
    }
}

TEST_F(KartaZapisTest, WithoutIcoNothingGoesOnlineAndTheButtonDoesNothing)
{
    karta(7, [&](TFkarta &k) {
        pole(k, "heslo", QString());
        // Without an ICO the password button neither fills the field nor asks anything.
        platform::child<QPushButton>(k, "suiButton9").click();
        EXPECT_EQ(platform::child<QLineEdit>(k, "suiDBEditheslo").text(), "");
        pole(k, "jmeno", QStringLiteral("Novák Jan Petr"));
        EXPECT_TRUE(zapsat(k));
    });
    EXPECT_EQ(text("select jmeno from zaci where srok='20262027' and id=7"), "Novák Jan Petr");
    // The online name is unchanged.
    EXPECT_EQ(onlineText("select JMENO from zaci where ICO='12345678' and ID=7"), "Novák Jan");
}

// A failing online statement: "inter.err" gets the script without the password, the online
// connection is dropped, and the local rows stay written.
TEST_F(KartaZapisTest, FailingOnlineStatementIsLoggedWithoutThePassword)
{
    ctx.ico = kIco;
    // Every online statement on zaci now fails.
    online.run(QStringLiteral("DROP TABLE zaci"));
    const QString chybaSql = QStringLiteral("Nastala chyba SQL. Opakujte přenos.");
    platform::ScriptedAnswers answers;
    // The new diner's save shows the SQL error and then a message naming zaci. The password button
    // on diner 8 asks first, then shows the same pair.
    answers.expect(chybaSql)
        .expectContains(QStringLiteral("zaci"))
        .expectContains(QStringLiteral("Heslo bude nastaveno na Heslo;8"))
        .expect(chybaSql)
        .expectContains(QStringLiteral("zaci"));
    karta(0, [&](TFkarta &k) {
        pole(k, "jmeno", QStringLiteral("Nový Adam"));
        pole(k, "trida", QStringLiteral("5A"));
        pole(k, "skupina", QStringLiteral("2"));
        pole(k, "heslo", QStringLiteral("Tajne'9"));
        // The save reports failure and disables suiButton1, yet the local rows below are written.
        EXPECT_FALSE(zapsat(k));
        EXPECT_FALSE(k.suiButton1->isEnabled());
    });
    // The local password keeps its quote unchanged.
    EXPECT_EQ(text("select concat(jmeno, '|', heslo) from zaci where id=42"), "Nový Adam|Tajne'9");
    EXPECT_EQ(text("select count(*) from jidlo where id=42"), "24");
    EXPECT_FALSE(onlineConn.isConnected()) << "the server drops what the script left open";

    // The password button tries the online database again after the connection was dropped.
    karta(8, [&](TFkarta &k) {
        pole(k, "heslo", QStringLiteral("Heslo;8"));
        platform::child<QPushButton>(k, "suiButton9").click();
    });
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown().at(0).icon, platform::DotazIcon::Warning);
    const QString log = lines(QStringLiteral("inter.err")).join(QLatin1Char('\n'));
    // One separator per failed script, and both passwords appear only as *****.
    EXPECT_EQ(log.count(QStringLiteral("-------------------------------------")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("HESLO='*****'"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("UPDATE zaci SET heslo='*****'"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Tajne")));
    EXPECT_FALSE(log.contains(QStringLiteral("Heslo;8")));
}

TEST_F(KartaZapisTest, PasswordButtonSetsTheOnlinePasswordOfAnExistingDiner)
{
    ctx.ico = kIco;
    platform::ScriptedAnswers answers;
    QString heslo;
    // The first question ends with a generated four-digit password; answering with the default
    // choice sets it.
    answers.expectContains(QStringLiteral("Opravdu nulovat heslo strávníka \nMalá Eva ?\nHeslo bude nastaveno na "))
        .expect(QStringLiteral("Heslo změněno."))
        .expect(QStringLiteral("Opravdu nulovat heslo strávníka \nMalá Eva ?\nHeslo bude nastaveno na 777"), 2);
    karta(8, [&](TFkarta &k) {
        platform::child<QPushButton>(k, "suiButton9").click();
        // The generated password is also put into the card's field.
        heslo = platform::child<QLineEdit>(k, "suiDBEditheslo").text();
        // "Zpět" sends nothing.
        pole(k, "heslo", QStringLiteral("777"));
        platform::child<QPushButton>(k, "suiButton9").click();
    });
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.shown().size(), 3);
    EXPECT_EQ(answers.shown().at(0).icon, platform::DotazIcon::Warning);
    // The last four characters of the question are that same password.
    EXPECT_EQ(answers.shown().at(0).text.right(4), heslo);
    EXPECT_EQ(answers.shown().at(1).icon, platform::DotazIcon::Info);
    bool cislo = false;
    const int n = heslo.toInt(&cislo);
    EXPECT_TRUE(cislo && n >= 1000 && n <= 9999) << heslo.toStdString();
    EXPECT_EQ(onlineText("select HESLO from zaci where ICO='12345678' and ID=8"), heslo);
    // The local heslo column stays empty, because the card was closed without Zapsat.
    EXPECT_EQ(text("select heslo from zaci where id=8"), "") << "stored locally only by \"Zapsat\"";

    // A new diner only gets the number on the card.
    karta(0, [&](TFkarta &k) {
        platform::child<QPushButton>(k, "suiButton9").click();
        // A new diner gets a four-digit number in the field but no question, so the count of shown
        // messages stays 3.
        EXPECT_EQ(platform::child<QLineEdit>(k, "suiDBEditheslo").text().size(), 4);
    });
    EXPECT_EQ(answers.shown().size(), 3);
}

TEST_F(KartaZapisTest, DeleteRemovesTheDinerOfThisYearOnly)
{
    znacka();
    ctx.ico = kIco;
    const QString otazka = QStringLiteral("Opravdu smazat strávníka Novák Jan ?\nBudou smazány veškeré informace.\n"
                                          "Tato akce je nevratná!");
    platform::ScriptedAnswers answers;
    // Answering 2 to the first question keeps the diner and answering 1 to the second deletes it.
    // Diner 8 is deleted on the first question.
    answers.expect(otazka, 2).expect(otazka, 1).expectContains(QStringLiteral("strávníka Malá Eva ?"), 1);
    karta(7, [&](TFkarta &k) {
        platform::child<QPushButton>(k, "suiButton6").click();
        EXPECT_TRUE(k.isVisible());
        // After declining, both of diner 7's years are still present.
        EXPECT_EQ(text("select count(*) from zaci where id=7"), "2");
        platform::child<QPushButton>(k, "suiButton6").click();
        EXPECT_FALSE(k.isVisible());
    });
    EXPECT_EQ(answers.shown().at(0).icon, platform::DotazIcon::Warning);
    // Each table loses this year's rows of diner 7 and keeps last year's single row.
    for (const char *tabulka : {"zaci", "jidlo", "neprit"}) {
        EXPECT_EQ(text(QStringLiteral("select count(*) from %1 where srok='20262027' and id=7").arg(tabulka)), "0")
            << tabulka;
        EXPECT_EQ(text(QStringLiteral("select count(*) from %1 where srok='20252026' and id=7").arg(tabulka)), "1")
            << tabulka;
    }
    // The deleted diner's chip is logged in karty.
    EXPECT_EQ(text("select concat(id, '|', jmeno, '|', karta) from karty"), "7|Novák Jan|AB12CD34");
    // Journal rows in zmeny are kept.
    EXPECT_EQ(text("select count(*) from zmeny where id=7"), "1");
    // Neither the terminals nor the online database are told.
    EXPECT_TRUE(terminal.requests.isEmpty());
    EXPECT_EQ(onlineText("select JMENO from zaci where ICO='12345678' and ID=7"), "Novák Jan");

    // A diner without a chip leaves no chip history.
    karta(8, [&](TFkarta &k) { platform::child<QPushButton>(k, "suiButton6").click(); });
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(text("select count(*) from zaci where id=8"), "0");
    // The log still holds only Novák's row.
    EXPECT_EQ(text("select count(*) from karty"), "1");
}

}  // namespace
