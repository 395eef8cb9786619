// The upload ("odeslání") of a school with every kind of day and bill, first into an online
// database holding another school's rows, then again a day later: the online rows, the school's
// normalised codes and the files written are compared byte for byte with a stored set. However
// the upload is made faster, what it leaves behind must stay the same.
#include "exchange/tfinternet.h"

#include "common/core/datamodel.h"
#include "exchange/onlineupload.h"
#include "platform/db/script.h"
#include "platform/widgets/modal.h"
#include "tests/exchange/online/online_fixture.h"
#include "tests/support/qstring_print.h"

#include <QDir>
#include <QFile>

using namespace testsupport;

namespace {

const QString kExpected = QStringLiteral("tests/exchange/online/upload_expected/");

class UploadUnchangedTest : public OnlineTest {
protected:
    // Besides the small school's two diners, diners 4 to 15 with codes of a repeatable
    // pattern in the windows' months, bills of past months (paid, unpaid, paid long ago), a
    // cancelled month and another school's rows online.
    void varied()
    {
        smallSchool();
        quint64 state = 7;
        const auto next = [&state](int bound) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            return int((state >> 33) % quint64(bound));
        };
        const QStringList cancellations = {QString(), QString(), QStringLiteral("X"), QStringLiteral("S"),
                                           QStringLiteral(" "), QStringLiteral("K")};
        const QStringList orders = {QString(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"),
                                    QStringLiteral("3"), QStringLiteral("5")};
        for (int id = 4; id <= 15; ++id) {
            addDiner(id, 2);
            for (int kind = 1; kind <= 2; ++kind) {
                for (const int month : {9, 10, 11}) {
                    QStringList set;
                    for (int d = 1; d <= 31; ++d)
                        set << db::sql(conn, QStringLiteral("?=?,?=?"), db::Name(core::sloupecOdhlasky(d)),
                                       cancellations[next(cancellations.size())], db::Name(core::sloupecObjednavky(d)),
                                       orders[next(orders.size())]);
                    conn.exec(QStringLiteral("UPDATE jidlo SET ") + set.join(QLatin1Char(','))
                                  + db::sql(conn, QStringLiteral(" WHERE srok=? AND id=? AND jidlo=? AND mesic=?"), kSrok, id,
                                            kind, month));
                }
            }
            conn.exec(QStringLiteral("UPDATE jidlo SET castka=?, uhrazeno=?, dat_uhrady=? WHERE srok=? AND id=? AND mesic=9"),
                      QStringLiteral("%1.%2").arg(300 + id * 7).arg(id % 4 * 25), id % 3 == 0 ? QStringLiteral("0.00") : QStringLiteral("512.30"),
                      id % 3 == 0 ? QDate() : id % 5 == 0 ? QDate(2023, 9, 1) : QDate(2026, 10, id), kSrok, id);
        }
        conn.exec(QStringLiteral("UPDATE jidlo SET zrusen='Z' WHERE srok=? AND id=9 AND mesic IN (10, 11)"), kSrok);
        online.run(QStringLiteral(
            "INSERT INTO objed (ICO, ID, JIDLO, DATUM, DENTX, JINE, OBJ) VALUES ('11111111', 1, '1', '2026-10-27', 'út', '', '1');"
            "INSERT INTO prehled (ICO, ID, JIDLO, DATUM, DENTX, JINE, STAV) VALUES ('11111111', 1, '1', '2026-10-20', 'út', '', '1');"
            "INSERT INTO uhrady (ICO, ID, MESIC, ROK, CASTKA, UHRAZENO) VALUES ('11111111', 1, '9', '2026', 1.00, 2.00);"));
    }

    void upload(int diners)
    {
        platform::ScriptedAnswers answers;
        answers.expect(QStringLiteral("Přenos (odeslání) bez chyby. Odesláno %1").arg(diners));
        TFinternet form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            EXPECT_TRUE(platform::clickButton(form, QStringLiteral("odeslání")));
            form.reject();
        });
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet")));
        EXPECT_EQ(answers.pending(), 0);
    }

    // What the upload leaves: the files as bytes, the tables as text ("|" between values; the
    // server's own times only as whether they are set).
    QList<std::pair<QString, QByteArray>> outcome(const QString &copy)
    {
        QList<std::pair<QString, QByteArray>> out;
        for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("ao.txt"), QStringLiteral("ap.txt")})
            out.append({name, readBytes(path(QStringLiteral("prog/")) + name)});
        out.append({QStringLiteral("zaloha.txs"), readBytes(path(QStringLiteral("c/zalobds/")) + copy)});
        QStringList online;
        for (const char *sql : {"select * from objed order by ICO, ID, JIDLO, DATUM",
                                "select * from prehled order by ICO, ID, JIDLO, DATUM",
                                "select * from uhrady order by ICO, ID, ROK, MESIC",
                                "select ICO, NAZEV, POSLZMENA, PRECTENO, ZAPSANO > '2000-01-01' from skola order by ICO",
                                "select ICO, count(*) from dopln_volani group by ICO order by ICO"}) {
            online << QString::fromLatin1(sql);
            online << rows(onlineConn, QString::fromLatin1(sql));
        }
        out.append({QStringLiteral("online.txt"), online.join(QLatin1Char('\n')).toUtf8() + '\n'});
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days << core::sloupecOdhlasky(d) << core::sloupecObjednavky(d);
        const QStringList local = rows(conn, QStringLiteral("select id, jidlo, mesic, ") + days.join(QLatin1Char(','))
                                                 + QStringLiteral(" from jidlo where mesic in (9, 10, 11) order by srok, id, jidlo, mesic"));
        out.append({QStringLiteral("skola.txt"), local.join(QLatin1Char('\n')).toUtf8() + '\n'});
        return out;
    }

    static QByteArray readBytes(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }

    // Each piece against its stored copy; a piece that differs is written beside the test's
    // temporary folder to compare.
    void compare(const QString &set, const QList<std::pair<QString, QByteArray>> &actual)
    {
        const QString actualDir = QDir::temp().filePath(QStringLiteral("upload_unchanged/") + set);
        for (const auto &[name, bytes] : actual) {
            QFile expected(QStringLiteral(OBEDAR_SOURCE_DIR "/") + kExpected + set + QLatin1Char('/') + name);
            const QByteArray want = expected.open(QIODevice::ReadOnly) ? expected.readAll() : QByteArray("<missing>");
            if (bytes == want)
                continue;
            QDir().mkpath(actualDir);
            QFile out(QDir(actualDir).filePath(name));
            if (out.open(QIODevice::WriteOnly))
                out.write(bytes);
            qsizetype at = 0;
            while (at < bytes.size() && at < want.size() && bytes[at] == want[at])
                ++at;
            ADD_FAILURE() << set.toStdString() << "/" << name.toStdString() << " differs from byte " << at << " ("
                          << bytes.size() << " bytes, stored " << want.size() << "); written to "
                          << out.fileName().toStdString();
        }
    }
};

// Both ways, arrays and text, leave the same stored set.
using UploadUnchangedBothWays = BothWays<UploadUnchangedTest>;
INSTANTIATE_TEST_SUITE_P(Send, UploadUnchangedBothWays, ::testing::Bool(), sendWay);

TEST_P(UploadUnchangedBothWays, RowsAndFilesOfAnUploadAndARepeatedOne)
{
    varied();
    upload(14);
    compare(QStringLiteral("first"), outcome(QStringLiteral("20261026-1015.txs")));

    // The next day, after changes of codes and a payment: every row of the school replaced.
    platform::FakeTime tomorrow(QDateTime(QDate(2026, 10, 27), QTime(7, 40, 5)));
    setCodes(4, 1, QDate(2026, 10, 29), QStringLiteral("X"), QStringLiteral("1"));
    setCodes(5, 2, QDate(2026, 11, 3), QString(), QStringLiteral("0"));
    setCodes(6, 1, QDate(2026, 10, 26), QString(), QStringLiteral("3"));
    conn.exec(QStringLiteral("UPDATE jidlo SET uhrazeno=12.34, dat_uhrady='2026-10-26' WHERE srok=? AND id=6 AND jidlo=1 AND mesic=9"),
              kSrok);
    conn.exec(QStringLiteral("UPDATE zaci SET srok='20252026' WHERE id=15"));
    conn.exec(QStringLiteral("UPDATE jidlo SET srok='20252026' WHERE id=15"));
    upload(13);
    compare(QStringLiteral("again"), outcome(QStringLiteral("20261027-0740.txs")));
}

// A larger school's rows go to the server as bound arrays, or in several statements each where
// arrays are not taken: both are the rows the script's text gives when it is run as the file
// holds it.
TEST_F(UploadUnchangedTest, RowsSentInPartsAreThoseOfTheScriptText)
{
    school.run(QStringLiteral(
        "INSERT INTO zaci (id, srok, jmeno) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)"
        " SELECT i, '20262027', CONCAT('Strávník ', i) FROM n;"
        "INSERT INTO jidlo (id, srok, mesic, rok, jidlo) WITH RECURSIVE m(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM m WHERE k < 12),"
        " j(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM j WHERE k < 2)"
        " SELECT z.id, z.srok, m.k, IF(m.k >= 9, 2026, 2027), j.k FROM zaci z, m, j;"
        "UPDATE jidlo SET den27='X', jidlo28='0', jidlo20='3' WHERE id % 3 = 0;"));
    exchange::OnlineUpload upload(conn, onlineConn, {kSrok, 2026, 2027, kIco, false, platform::Clock::now()});
    const auto built = std::get<exchange::UploadScript>(upload.build());
    ASSERT_EQ(built.objedRows, 40 * 2 * 14);
    ASSERT_EQ(built.prehledRows, 40 * 2 * 28);
    QList<qsizetype> parts;
    QList<int> arrays;
    for (const db::EncodedStatement &s : built.statements) {
        if (s.bulk) {
            parts << s.parts.size();
            arrays << s.bulk->rows();
        }
    }
    EXPECT_EQ(parts, QList<qsizetype>({1, 2, 3})) << "uhrady, objed, prehled";
    EXPECT_EQ(arrays, QList<int>({40, 40 * 2 * 14, 40 * 2 * 28}));

    const auto sent = [this] {
        return rows(onlineConn, QStringLiteral("select * from objed order by ICO, ID, JIDLO, DATUM"))
               + rows(onlineConn, QStringLiteral("select * from prehled order by ICO, ID, JIDLO, DATUM"))
               + rows(onlineConn, QStringLiteral("select * from uhrady order by ICO, ID, ROK, MESIC"));
    };
    db::ScriptRunner runner(onlineConn);
    runner.setStatements(built.script, built.statements);
    runner.execute(true);
    const QStringList asArrays = sent();
    EXPECT_EQ(asArrays.size(), 40 * 2 * (14 + 28) + 40);
    onlineConn.setBoundArrays(false);
    runner.execute(true);
    EXPECT_EQ(sent(), asArrays) << "in parts";
    runner.setScript(runner.script());
    runner.execute(true);
    EXPECT_EQ(sent(), asArrays) << "the script's text";
}

}  // namespace
