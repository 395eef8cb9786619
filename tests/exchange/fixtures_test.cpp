// The terminal files of tests/exchange/fixtures, written by make_fixtures.py straight from
// the protocol's layout: the program writes the same bytes and reads the same fields as
// that script's own reader (NAME.expect).

#include "exchange/cardrecord.h"
#include "exchange/terminalexchange.h"
#include "exchange/terminalfiles.h"
#include "platform/base/files.h"
#include "terminal_fixture.h"
#include "terminal_standin.h"

namespace {

using namespace terminal;

// The name is appended after the trailing slash as given, so the result always lies under the
// source tree's tests/exchange/fixtures folder unless name climbs out with "..".
QString fixture(const QString& name)
{
    return QStringLiteral(OBEDAR_SOURCE_DIR "/tests/exchange/fixtures/") + name;
}

QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixture(name));
    // A missing or unreadable fixture gives an empty array, so a byte comparison against it fails
    // instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of NAME.expect without its comment.
QStringList expectLines(const QString& name)
{
    QStringList lines = QString::fromUtf8(fixtureBytes(name)).split(u'\n', Qt::SkipEmptyParts);
    // SkipEmptyParts has already dropped blank lines; only lines that begin with '#' are removed,
    // and a '#' later in a line stays.
    lines.removeIf([](const QString& line) { return line.startsWith(u'#'); });
    return lines;
}

class TerminalFixturesTest : public FakeTimeTest {};

TEST_F(TerminalFixturesTest, PlneOdeslaniJakoVRozlozeni)
{
    // The terminal object records what the exchange sends; rawRequests is read below to compare
    // the exact bytes.
    TerminalStandIn terminal(local("regina"));
    const struct {
        const char* karta;
        const char* skupina;
        const char* dny;
        QString jmeno;
    } stravnici[] = {
        {"0A1B2C3D", "2", "0102****0A01**", QStringLiteral("Nováková Jana")},
        {"11112222", "7", "11************", QStringLiteral("Kříž Petr Pavel")},
        {"ABCDEFGH", "0", "11111**11111**", QStringLiteral("Žofie")},
    };
    // One card record per diner in array order; the order matters because the request is compared
    // byte for byte with full_send.cfg.
    QStringList zaznamy;
    for (const auto& s : stravnici)
        zaznamy << zaznamKarty(QString::fromLatin1(s.karta), znakSkupiny(QString::fromLatin1(s.skupina)),
                               QString::fromLatin1(s.dny), jmenoOdeslani(s.jmeno));

    ASSERT_TRUE(vymenaSTerminalem(spojeniVymeny(), cesta, Volajici::PlneOdeslani, pozadavekOdeslani(QDate(2026, 3, 30), zaznamy))
                    .hotovo());
    // The full send must reach the terminal as exactly one request.
    ASSERT_EQ(terminal.rawRequests.size(), 1);
    EXPECT_EQ(terminal.rawRequests.first(), fixtureBytes(QStringLiteral("full_send.cfg")));
}

TEST_F(TerminalFixturesTest, OdpovedCteJakoVnejsiCtenar)
{
    QStringList pohled;
    for (const QString& radek : platform::readTextLines(fixture(QStringLiteral("answer_lf.txt")))) {
        const auto zaznam = prectiZaznamKarty(radek);
        // A line read as a card becomes "card", chip and days joined by tabs; any other line is
        // kept whole after "line", the two kinds of row the expect file holds.
        pohled << (zaznam ? QStringLiteral("card\t") + zaznam->karta + u'\t' + zaznam->dny
                          : QStringLiteral("line\t") + radek);
    }
    QStringList ocekavano;
    for (const QString& radek : expectLines(QStringLiteral("answer_lf.expect"))) {
        const QStringList pole = radek.split(u'\t');
        // Group and name are the terminal's own: the program does not read them.
        ocekavano << (pole.first() == u"card" ? pole.mid(0, 2).join(u'\t') + u'\t' + pole.at(3)
                                               : radek);
    }
    EXPECT_EQ(pohled, ocekavano);
}

TEST_F(TerminalFixturesTest, ZnackaOkna)
{
    // QFile::copy does not overwrite, so this fails if the folder already holds a _kdy.slo.
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("marker.slo")), local("regina/_kdy.slo")));
    const QStringList radky = expectLines(QStringLiteral("marker.expect"));
    // The three rows hold the sent date, the time and the Monday, in that order; each value is
    // what follows the row's first tab.
    ASSERT_EQ(radky.size(), 3);
    const auto znacka = prectiZnackuOkna();
    ASSERT_TRUE(znacka);
    EXPECT_EQ(textRRRRMMDD(znacka->odeslano), radky.at(0).section(u'\t', 1));
    EXPECT_EQ(znacka->cas, radky.at(1).section(u'\t', 1));
    EXPECT_EQ(textRRRRMMDD(znacka->pondeli), radky.at(2).section(u'\t', 1));

    // The marker is removed first so the write below makes the file afresh rather than over the
    // copied one.
    smazZnackuOkna();
    // These values must be the ones marker.slo holds, for the written bytes to match the fixture
    // exactly.
    zapisZnackuOkna(QDateTime(QDate(2026, 3, 31), QTime(6, 45, 9)), QDate(2026, 3, 30));
    EXPECT_EQ(bytes("regina/_kdy.slo"), fixtureBytes(QStringLiteral("marker.slo")));
}

} // namespace
