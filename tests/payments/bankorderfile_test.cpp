/*
 * Checks the bank order writer against golden files and pins down its helpers. cislujDavky numbers
 * rows into batches by writing obj1 and returns the batch count. The test then hands each batch's
 * rows to BankOrderFile::batch, which yields one or more named files with their lines and sum.
 * fileDate and dueDate give each batch's dates, slucPodleUctu merges runs of one account,
 * spatnyUcet names a row that cannot be paid, and SchoolAccount::parse, castkaKc and haleru read
 * and write account and amount texts.
 */
#include "payments/bankorderfile.h"

#include "platform/base/files.h"
#include "tests/support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using payments::BankOrderFile;
using payments::BankRow;
using platform::Money;

// The writing day for every case. It names the first file abo0314.kpc, and each later batch moves
// a day, so batch 2 is abo0315.kpc.
const QDate kDnes(2027, 3, 14);
const QString kGolden = QStringLiteral(OBEDAR_SOURCE_DIR "/tests/payments/golden/");

// Used only with literals that Money::parseExact accepts, so its result is dereferenced directly.
Money kc(const char *text)
{
    return *Money::parseExact(QString::fromLatin1(text));
}

// Fields not set here (obj1, obj3, specSymb, trida, jmeno) keep their defaults; the tests set them
// where they matter.
BankRow radek(const QString &ucet, const QString &kod, const QString &vs, qint64 id, Money castka)
{
    BankRow r;
    r.ucet = ucet;
    r.kodBanky = kod;
    r.vs = vs;
    r.id = id;
    r.kc = castka;
    return r;
}

// Refunds, collections and a row of 0, as the golden files "mixed" and "bank2010*" hold them.
QList<BankRow> smisene(const QList<int> &ktere)
{
    // Rows 1 and 4 are refunds and row 3 is 0. All six sum to 26.74, the refunds to -124.85 and
    // the collections (2, 5, 6) to 151.59, as the cases expect.
    const QList<BankRow> vse = {
        radek("1111111111", "0100", "270312301", 11, kc("-120.50")),
        radek("2222222222", "0300", "270312302", 12, kc("8.20")),
        radek("3333333333", "0600", "270312303", 13, kc("0")),
        radek("4444444444", "0800", "270312304", 14, kc("-4.35")),
        radek("19-5555555555", "2010", "270312305", 15, kc("19.99")),
        radek("6666666666", "5500", "270312306", 16, kc("123.40")),
    };
    QList<BankRow> out;
    for (int k : ktere)
        out << vse[k - 1];
    return out;
}

QList<BankRow> rada(int pocet, const char *ucet, const char *vs, int id0, int koruny0)
{
    QList<BankRow> out;
    // Row i takes its account and variable symbol from the printf patterns and an amount of
    // koruny0 + i whole crowns; for items26 that is 101 to 126, summing to 2951.
    for (int i = 1; i <= pocet; ++i)
        out << radek(QString::asprintf(ucet, i), QStringLiteral("0300"), QString::asprintf(vs, i), id0 + i,
                     Money::crowns(koruny0 + i));
    return out;
}

QByteArray obsah(const QString &path)
{
    QFile f(path);
    // A missing file yields a text naming its path, so the comparison fails visibly instead of
    // matching two empty files.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

TEST(BankOrderFileTest, WritesTheGoldenFiles)
{
    const QString s1 = QStringLiteral("Základní škola Obědová, Praha 4");
    const QString s2 = QStringLiteral("ZŠ Lhota");
    QList<BankRow> items26 = rada(26, "1000%04d", "2703051%02d", 500, 100);
    QList<BankRow> batches10 = rada(25, "2000%04d", "2703062%02d", 600, 50);
    for (BankRow &r : batches10)
        r.kodBanky = QStringLiteral("0800");

    struct Case {
        const char *golden;
        QString nazev;
        const char *slozUcet;
        int den;
        int maxRadku;
        QList<BankRow> rows;
        QStringList files;            // in the order written
        QList<Money> sums;            // reported after each file
    };
    // batches10 has 25 rows of 51 to 75 crowns, cut at 10: 51..60 sum to 555, 61..70 to 655 and
    // 71..75 to 365, one file a day. With bank code 2010, refunds and collections go to separate p
    // and i files; refunds alone still come with an empty abo0314.kpc.
    const QList<Case> cases = {
        {"empty", s1, "123456789/0100", 20, 50, {}, {"abo0314.kpc"}, {Money()}},
        {"items26", s1, "123456789/0100", 20, 50, items26, {"abo0314.kpc"}, {kc("2951")}},
        {"batches10", s1, "123456789/0100", 20, 10, batches10, {"abo0314.kpc", "abo0315.kpc", "abo0316.kpc"},
         {kc("555"), kc("655"), kc("365")}},
        {"mixed", s1, "123456789/0100", 20, 50, smisene({1, 2, 3, 4, 5, 6}), {"abo0314.kpc"}, {kc("26.74")}},
        {"bank2010", s2, "2345678901/2010", 5, 50, smisene({1, 2, 3, 4, 5, 6}), {"abo0314p.kpc", "abo0314i.kpc"},
         {kc("-124.85"), kc("151.59")}},
        {"bank2010_collections", s2, "2345678901/2010", 5, 50, smisene({2, 3, 5, 6}), {"abo0314i.kpc"},
         {kc("151.59")}},
        {"bank2010_refunds", s2, "2345678901/2010", 5, 50, smisene({1, 4}), {"abo0314p.kpc", "abo0314.kpc"},
         {kc("-124.85"), Money()}},
    };
    // Each case is copied because cislujDavky writes obj1 into its rows and cases is const.
    for (Case c : cases) {
        QTemporaryDir out;
        const BankOrderFile file(c.nazev, *payments::SchoolAccount::parse(QString::fromLatin1(c.slozUcet)), c.den, kDnes);
        // Runs of one account are not kept together here. Even no rows count as one batch, so
        // "empty" still writes one file with a sum of 0.
        const int davky = payments::cislujDavky(c.rows, c.maxRadku, false);
        QStringList names;
        QList<Money> sums;
        for (int n = 1; n <= davky; ++n) {
            QList<payments::BankItem> items;
            for (const BankRow &r : c.rows) {
                // Only rows numbered into batch n go in; a row of 0 keeps obj1 at 0 and so reaches
                // no file.
                if (r.obj1 == n)
                    items.append({r.ucet, r.kodBanky, r.vs, r.id, r.kc});
            }
            // One batch can give several files, each written under its name, with its sum recorded
            // in order.
            for (const payments::BankFile &f : file.batch(n, items)) {
                platform::writeTextLines(out.filePath(f.name), f.lines);
                names << f.name;
                sums << f.sum;
            }
        }
        EXPECT_EQ(names, c.files) << c.golden;
        EXPECT_EQ(sums, c.sums) << c.golden;
        const QString golden = kGolden + QString::fromLatin1(c.golden) + u'/';
        QStringList expected = c.files;
        expected.sort();
        // The golden folder must hold exactly the files written, no more.
        EXPECT_EQ(QDir(golden).entryList(QDir::Files, QDir::Name), expected) << c.golden;
        for (const QString &name : c.files)
            EXPECT_EQ(obsah(out.filePath(name)).toStdString(), obsah(golden + name).toStdString())
                << c.golden << "/" << name.toStdString();
    }
}

// fileDate moves a day per batch from the writing day. dueDate is day den of the writing month,
// moved the same way and clamped to the month's length: 31 in April gives 30 April, batch 2 gives
// 1 May, and 30 in February 2028 gives 29 February.
TEST(BankOrderFileTest, FileAndDueDatesOfEachBatch)
{
    struct Case {
        QDate dnes;
        int den;
        int davka;
        QDate soubor;
        QDate splatnost;
    };
    const Case cases[] = {
        {kDnes, 20, 1, kDnes, {2027, 3, 20}},
        {kDnes, 20, 3, {2027, 3, 16}, {2027, 3, 22}},
        {kDnes, 5, 1, kDnes, {2027, 3, 5}},
        {kDnes, 31, 2, {2027, 3, 15}, {2027, 4, 1}},     // past the month's end: a real date
        {{2027, 4, 14}, 31, 1, {2027, 4, 14}, {2027, 4, 30}},   // day 31 in a month of 30 days
        {{2027, 4, 14}, 31, 2, {2027, 4, 15}, {2027, 5, 1}},
        {{2028, 2, 3}, 30, 1, {2028, 2, 3}, {2028, 2, 29}},
        {{2027, 12, 31}, 1, 2, {2028, 1, 1}, {2027, 12, 2}},   // due dates follow the month of writing
    };
    for (const Case &c : cases) {
        const BankOrderFile file(QStringLiteral("ZŠ"), {QStringLiteral("1"), QStringLiteral("0100")}, c.den, c.dnes);
        EXPECT_EQ(file.fileDate(c.davka), c.soubor) << c.dnes.toString().toStdString() << " batch " << c.davka;
        EXPECT_EQ(file.dueDate(c.davka), c.splatnost) << c.dnes.toString().toStdString() << " day " << c.den;
    }
    // The due date is what the group header carries.
    const BankOrderFile file(QStringLiteral("ZŠ"), {QStringLiteral("1"), QStringLiteral("0100")}, 5, kDnes);
    // Index 2 of the lines is the group header; its last field carries the due date 5 March 2027
    // as DDMMYY.
    const QStringList lines = file.batch(1, {{"2", "0300", "1", 1, kc("1")}}).first().lines;
    EXPECT_EQ(lines.value(2), "2 1 100 050327");
}

// Rows written as accounts: "A" a row of account A with an amount, "a" one of 0.
QList<BankRow> ucty(const QString &pattern)
{
    QList<BankRow> rows;
    // Each letter, upper-cased, becomes the account, so repeated letters form a run of one
    // account.
    for (const QChar ch : pattern)
        rows << radek(QString(ch.toUpper()), "0100", "1", 1, ch.isUpper() ? kc("10") : Money());
    return rows;
}

TEST(BankOrderFileTest, BatchNumbers)
{
    struct Case {
        const char *rows;
        int maxRadku;
        bool keepRuns;
        QList<int> obj1;
        int batches;
    };
    // With max 4 and runs not kept, "AAABBB" splits the B run. With runs kept, the run of three no
    // longer fits after AAA and moves to batch 2. A run longer than a batch, such as the six B of
    // "ABBBBBBC", fills one batch alone.
    const Case cases[] = {
        {"", 10, false, {}, 1},
        {"aa", 10, false, {0, 0}, 1},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", 10, false,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3}, 3},
        {"AbC", 1, false, {1, 0, 2}, 2},
        {"AAABBB", 4, false, {1, 1, 1, 1, 2, 2}, 2},           // without the merge a run may split
        {"AAABBB", 4, true, {1, 1, 1, 2, 2, 2}, 2},            // with it a run that does not fit moves on
        {"AAaABB", 4, true, {1, 1, 0, 1, 2, 2}, 2},            // rows of 0 do not count
        {"ABBBBBBC", 3, true, {1, 2, 2, 2, 2, 2, 2, 3}, 3},    // a run longer than a batch keeps one
        {"ABCDDE", 3, true, {1, 1, 1, 2, 2, 2}, 2},
    };
    for (const Case &c : cases) {
        QList<BankRow> rows = ucty(QString::fromLatin1(c.rows));
        EXPECT_EQ(payments::cislujDavky(rows, c.maxRadku, c.keepRuns), c.batches) << c.rows;
        QList<int> obj1;
        for (const BankRow &r : rows)
            obj1 << r.obj1;
        EXPECT_EQ(obj1, c.obj1) << c.rows << " max " << c.maxRadku << (c.keepRuns ? " runs" : "");
    }
}

// With merging on, every row of a run sharing account, bank code and specific symbol takes the
// variable symbol and id of its first row, a negative amount included; obj3 numbers the rows 1 to
// 6 either way.
TEST(BankOrderFileTest, MergeGivesAnAccountRunItsFirstRowsSymbols)
{
    QList<BankRow> rows = {
        radek("111", "0100", "270305101", 1, kc("10")),
        radek("111", "0100", "270305102", 2, kc("20")),
        radek("111", "0100", "270305103", 3, kc("-5")),
        radek("111", "0300", "270305104", 4, kc("10")),   // another bank: a new run
        radek("222", "0300", "270305105", 5, kc("10")),
        radek("222", "0300", "270305106", 6, kc("10")),
    };
    rows[5].specSymb = QStringLiteral("7");               // another specific symbol: a new run
    QList<BankRow> bez = rows;
    QList<BankRow> znovu = rows;
    payments::slucPodleUctu(znovu, true);
    payments::slucPodleUctu(znovu, true);                 // shown again: the ids stay where they were
    payments::slucPodleUctu(bez, false);
    payments::slucPodleUctu(rows, true);
    const QStringList vs = {"270305101", "270305101", "270305101", "270305104", "270305105", "270305106"};
    const QList<qint64> id = {1, 1, 1, 4, 5, 6};
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].vs, vs[i]) << i;
        EXPECT_EQ(rows[i].id, id[i]) << i;
        EXPECT_EQ(rows[i].obj3, i + 1) << i;
        EXPECT_EQ(znovu[i].obj3, i + 1) << "shown again: " << i;
        EXPECT_EQ(znovu[i].vs, vs[i]) << "shown again: " << i;
        EXPECT_EQ(bez[i].vs, QStringLiteral("27030510%1").arg(i + 1)) << "merge off: " << i;
        EXPECT_EQ(bez[i].id, i + 1) << "merge off: " << i;
        EXPECT_EQ(bez[i].obj3, i + 1) << "merge off: " << i;
    }
}

// spatnyUcet reports the first row lacking an account, bank code or variable symbol, by class and
// name. A blank account counts as missing, and a row of 0 needs none. The complete first row
// ensures the message can only come from r.
TEST(BankOrderFileTest, RowsWithoutAnAccountAreNamed)
{
    struct Case {
        const char *what;
        QString ucet, kod, vs;
        const char *castka;
        QString zprava;
    };
    const QString zprava = QStringLiteral("Špatný účet u 5A#Nováková Eliška");
    const QList<Case> cases = {
        {"complete", "123", "0100", "270305101", "10", QString()},
        {"no account", " ", "0100", "270305101", "10", zprava},
        {"no bank code", "123", "", "270305101", "-10", zprava},
        {"no variable symbol", "123", "0100", "", "10", zprava},
        {"amount 0 goes nowhere", "", "", "", "0", QString()},
    };
    for (const Case &c : cases) {
        BankRow r = radek(c.ucet, c.kod, c.vs, 1, kc(c.castka));
        r.trida = QStringLiteral("5A");
        r.jmeno = QStringLiteral("Nováková Eliška");
        const QString spatny = payments::spatnyUcet({radek("1", "0100", "1", 2, kc("1")), r});
        EXPECT_TRUE(c.zprava.isEmpty() ? spatny.isEmpty() : spatny.startsWith(c.zprava + QStringLiteral(": ")))
            << c.what << ": " << spatny.toStdString();
    }
}

TEST(BankOrderFileTest, SchoolAccountAndAmountTexts)
{
    struct Ucet {
        const char *text;
        bool ok;
        const char *cislo;
        const char *kod;
    };
    const Ucet ucty[] = {
        {"123456789/0100", true, "123456789", "0100"},
        {" 19-2000145399/0800 ", true, "19-2000145399", "0800"},
        {"123456789", false, "", ""},
        {"123456789/100", false, "", ""},
        {"/0100", false, "", ""},
        {"12 34/0100", false, "", ""},
    };
    // Accepts a number and a four-digit code separated by a slash, with an optional dash prefix
    // and surrounding spaces. It rejects a missing slash, a three-digit code, an empty number and
    // inner spaces.
    for (const Ucet &u : ucty) {
        const auto a = payments::SchoolAccount::parse(QString::fromLatin1(u.text));
        ASSERT_EQ(a.has_value(), u.ok) << u.text;
        if (a) {
            EXPECT_EQ(a->cislo, u.cislo);
            EXPECT_EQ(a->kodBanky, u.kod);
        }
    }
    // castkaKc writes a decimal comma, a no-break space between thousands and " Kč". haleru writes
    // the absolute amount in hellers without leading zeros, so -4.35 gives 435.
    const QChar nbsp(0x00A0);
    EXPECT_EQ(payments::castkaKc(Money()), "0,00 Kč");
    EXPECT_EQ(payments::castkaKc(kc("2951")), QStringLiteral("2") + nbsp + QStringLiteral("951,00 Kč"));
    EXPECT_EQ(payments::castkaKc(kc("-124.85")), "-124,85 Kč");
    EXPECT_EQ(payments::castkaKc(kc("-0.5")), "-0,50 Kč");
    EXPECT_EQ(payments::haleru(kc("123.40")), "12340");
    EXPECT_EQ(payments::haleru(kc("-4.35")), "435");
    EXPECT_EQ(payments::haleru(kc("0.07")), "7");
}

}  // namespace
