#pragma once

// What the school-database tests share: obedar-db run as a school's administrator runs it, a
// billing run over a connection, and the main window opened from a settings file.

#include "app/tform1.h"
#include "billing/ulohy.h"
#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "common/context.h"
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "common/core/schoolyear.h"
#include "platform/base/clock.h"
#include "platform/base/inifile.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/common/tridy_fixture.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace deploytest {

struct Vysledek {
    int kod = -1;
    QString vystup;   // standard output and error together
};

// obedar-db with the arguments; the passwords go one a line to its standard input.
inline Vysledek obedarDb(const QStringList &argumenty, const QStringList &hesla)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(OBEDAR_DB_TOOL), argumenty);
    p.write((hesla.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// The month bills (mode 6) or the VAT split of a month, as text rows of what decides the bills.
inline QList<QStringList> vyuctuj(db::Connection &conn, int rezim, int mesic, int skolniRokOd)
{
    common::ProgramContext ctx;
    ctx.skolniRokOd = qint16(skolniRokOd);
    ctx.skolniRokDo = qint16(skolniRokOd + 1);
    ctx.srok = core::srok(ctx.skolniRokOd, ctx.skolniRokDo);
    ctx.pocetjidel = qint16(conn.selectTexts(db::sql(conn, QStringLiteral("select pocetjidel from dni where srok=?"), ctx.srok))
                                .value(0)
                                .value(0)
                                .toInt());
    ctx.maSporoziro = !conn.selectTexts(QStringLiteral("select ucet from banka where ucet<>''")).isEmpty();
    ctx.ZConnection1 = &conn;
    billing::ParametryVypoctu p;
    p.rezim = qint16(rezim);
    p.mesicVypoctu = qint16(mesic);
    p.rokVypoctu = qint16(core::kalendarniRok(mesic, ctx.skolniRokOd, ctx.skolniRokDo));
    billing::ZamekVypoctu zamek(conn);
    billing::Vypocet v(ctx, p, billing::vychoziUlohy());
    v.spust(zamek);
    return conn.selectTexts(QStringLiteral(
        "select id, jidlo, mesic, typplatby, celkem, odhlasek, pocet, kccelkem, kcpocet, pzal, jr_zaloha, kc, dni9, dni19,"
        " zakl0, zakl9, dan9, zakl19, dan19, vs"
        " from disketa order by id, jidlo, mesic"));
}

// "Založení" from the main window: the diner "Nová Eva" in the first class of the list with the
// pupil number given, as a clerk founds one. Gives the dialogs shown.
inline QStringList zalozEvu(TForm1 &f, const QString &cisloZaka = QStringLiteral("3"))
{
    platform::ModalDriver zalozeni([&](QDialog &d) {
        if (d.windowTitle() == QStringLiteral("Seznam tříd")) {
            testsupport::vyberTridu(d);
            return;
        }
        platform::child<QPushButton>(d, "suiButton3").click();
        platform::setLineEdit(d, "suiDBEditjmeno", "Nová Eva");
        platform::setLineEdit(d, "suiDBEditcislo_zaka", cisloZaka);
        platform::setLineEdit(d, "suiDBEditucet", "*");
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
    });
    f.menuItem(QStringLiteral("Zaloen1"))->trigger();
    return zalozeni.shown();
}

// A program folder of its own (also the working folder) with obedars.ini, on 12 December 2026.
class ProgramFolder {
public:
    ProgramFolder() : m_time(QDateTime(QDate(2026, 12, 12), QTime(10, 0))), m_folder(m_dir.path())
    {
        platform::setProgramDir(m_dir.path());
        ini().writeString(QStringLiteral("TFrok"), QStringLiteral("suiComboBox1_ItemIndex"), QStringLiteral("19"));
    }
    ~ProgramFolder() { platform::setProgramDir(QString()); }
    platform::IniFile ini() const { return platform::IniFile(m_dir.filePath(QStringLiteral("obedars.ini"))); }
    // [LogON] as a school sets it for its server.
    void skola(const QString &database, const QString &password)
    {
        ini().writeString(QStringLiteral("LogON"), QStringLiteral("database"), database);
        ini().writeString(QStringLiteral("LogON"), QStringLiteral("port"), QString::number(testsupport::adminSettings().port));
        ini().writeString(QStringLiteral("LogON"), QStringLiteral("password"), password);
    }

private:
    platform::FakeTime m_time;
    QTemporaryDir m_dir;
    testsupport::WorkingFolder m_folder;
};

}  // namespace deploytest
