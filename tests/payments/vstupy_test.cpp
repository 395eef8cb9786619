// What the bank file refuses of the diners' accounts, and a statement whose variable symbol
// the bank padded with a blank.
#include "payments/tfbanka.h"
#include "payments/tfzbanky.h"

#include "import_fixture.h"

#include <QFileInfo>

using namespace importtest;

namespace {

class VstupyPlatebTest : public ImportTest {
protected:
    // A bill of March 2019 in disketa, as the settlement run of kind "Banky" leaves it.
    void radek(qint64 id, const QString &jmeno, const char *trida, const QString &ucet, const char *kod,
               const char *kc)
    {
        // The variable symbol is "1903051" plus the id padded to two digits, e.g. id 11 gives
        // "190305111". Every row is March 2019, kind 1.
        conn.exec(QStringLiteral("insert into disketa (id, jmeno, trida, ucet, kod_banky, vs, kc, mesic, rok, jidlo)"
                                 " values (?,?,?,?,?,?,?,3,2019,1)"),
                  id, jmeno, QString::fromLatin1(trida), ucet, QString::fromLatin1(kod),
                  QStringLiteral("1903051%1").arg(id, 2, 10, QLatin1Char('0')),
                  *platform::Money::parseExact(QString::fromLatin1(kc)));
    }
    // The target directory for the bank file. The refusal must leave it empty.
    QTemporaryDir cil;
};

TEST_F(VstupyPlatebTest, BankFileNamesEveryDinerWhoseAccountTheBankCannotTakeAndWritesNothing)
{
    conn.exec(QStringLiteral("update banka set den_platby=20, max_radku=50, sum_dle_uctu='N'"));
    // One row per account rule: a blank, a slash, too many digits, a three-digit bank code and
    // "H". Row 16 has a valid prefixed account. Row 17 has a zero amount, and its "x" account is
    // not named in the refusal.
    radek(11, QStringLiteral("Mezera Adam"), "5A", QStringLiteral("123 4567890"), "0100", "300.00");
    radek(12, QStringLiteral("Dlouhý Bedřich"), "5A", QStringLiteral("1234567890123456"), "0100", "300.00");
    radek(13, QStringLiteral("Lomítko Cyril"), "5A", QStringLiteral("1234567890/0100"), "0100", "-20.00");
    radek(14, QStringLiteral("Kód Dan"), "6B", QStringLiteral("2000145399"), "100", "300.00");
    radek(15, QStringLiteral("Hotově Emil"), "6B", QStringLiteral("H"), "0100", "300.00");
    radek(16, QStringLiteral("Dobrý Filip"), "6B", QStringLiteral("19-2000145399"), "0800", "300.00");
    radek(17, QStringLiteral("Nula Gustav"), "6B", QStringLiteral("x"), "", "0");

    platform::ScriptedAnswers answers;
    // A single box is expected, and it lists every bad account on its own line.
    answers.expectContains(QStringLiteral("Špatný účet u "));
    TFbanka form(ctx);
    form.rokSouboru = QStringLiteral("2019");
    form.mesicSouboru = QStringLiteral("3");
    platform::ModalDriver driver([&](QDialog &) {
        platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), cil.path());
        platform::clickButton(form, QStringLiteral("Vytvoř soubor"));
    });
    EXPECT_EQ(platform::showModal(form), QDialog::Rejected);
    EXPECT_EQ(driver.shown(), QStringList({"Soubor do banky"}));
    EXPECT_EQ(answers.pending(), 0);
    // The rows sort by class, then bank code, then account text. So within 5A "123 …" comes before
    // "1234567890/…", which comes before "1234567890123…", because blank < '/' < digits. In 6B,
    // code "0100" sorts before "100".
    EXPECT_EQ(answers.shown().value(0).text.split(u'\n'),
              QStringList({
                  // In the order of the rows: by bank code and account.
                  "Špatný účet u 5A#Mezera Adam: účet „123 4567890“ není číslo účtu ve tvaru předčíslí-číslo",
                  "Špatný účet u 5A#Lomítko Cyril: účet „1234567890/0100“ není číslo účtu ve tvaru předčíslí-číslo",
                  "Špatný účet u 5A#Dlouhý Bedřich: účet „1234567890123456“ není číslo účtu ve tvaru předčíslí-číslo",
                  "Špatný účet u 6B#Hotově Emil: účet „H“ není číslo účtu ve tvaru předčíslí-číslo",
                  "Špatný účet u 6B#Kód Dan: kód banky „100“ nemá 4 číslice",
                  "Opravte účet na kartě strávníka a vytvořte vyúčtování znovu.",
              }));
    // Nothing is written anywhere: the chosen directory is empty and neither file appears in the
    // program directory.
    EXPECT_EQ(QDir(cil.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    EXPECT_FALSE(QFileInfo::exists(program.filePath("DISKETA.DBF")));
    EXPECT_FALSE(QFileInfo::exists(program.filePath("kb/KB1903.dbf")));
}

TEST_F(VstupyPlatebTest, AStatementSymbolPaddedWithABlankBooksItsBill)
{
    vypisBrezna(QStringLiteral("mezera.gpc"));
    TFzbanky form(ctx);
    // One protocol line. Symbol 190310507 matches diner 7 even though the statement padded it with
    // a blank, and 425.00 is booked.
    EXPECT_EQ(protokol(importuj(form, QStringLiteral("mezera.gpc")), {"VS", "SLOVY", "ID", "UHRAZENO"}),
              QStringList({"190310507|ok|7|425.00"}));
    // Diner 7's March row of kind 1 carries the amount and the statement's date.
    EXPECT_EQ(mesice(), QStringList({"7/3/1 425.00 2019-03-14"}));
}

} // namespace
