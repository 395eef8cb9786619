#pragma once

// A school in the year 2018/2019 with a program folder holding "kb", "slo", "gpc" and "pslo",
// month archives written row by row, and the two import dialogs driven as the clerk does.

#include "billing/disketadbf.h"
#include "common/directoryedit.h"
#include "common/context.h"
#include "dbf/create.h"
#include "dbf/dataset.h"
#include "payments/bankexport.h"
#include "payments/importdialog.h"
#include "platform/base/clock.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace importtest {

inline QString fixture(const QString &name)
{
    return QStringLiteral(OBEDAR_SOURCE_DIR "/tests/payments/fixtures/") + name;
}

inline QByteArray obsah(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A DBF file as python3-dbfread reads it: the fields named, tab-separated, a line a record.
inline QStringList dbfread(const QString &path, const QStringList &fields)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(OBEDAR_SOURCE_DIR "/tests/payments/read_archive.py"), path} + fields);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A GPC statement item (128 columns): a credit (code "2") or a debit ("1") of the hellers.
inline QString gpcItem(const QString &own, const QString &counter, qint64 hellers, const QString &code,
                       const QString &vs, const QString &bank, const QString &ddmmyy)
{
    const QString line = QStringLiteral("075") + own.rightJustified(16, u'0') + counter.rightJustified(16, u'0') +
                         QString(13, u'0') + QString::number(hellers).rightJustified(12, u'0') + code +
                         vs.rightJustified(10, u'0') + QStringLiteral("00") + bank.rightJustified(4, u'0') +
                         QStringLiteral("0558") + QString(10, u'0') + ddmmyy + QString(20, u' ') + QStringLiteral("00203") +
                         ddmmyy;
    EXPECT_EQ(line.size(), 128);
    return line;
}

// The protocol's columns as the clerk reads them.
inline const QStringList kPoleProtokolu = {"VS", "KC", "SLOVY", "ID", "JMENO", "MESIC", "ROK", "CASTKA", "UHRAZENO", "DAT_UHRADY"};

// A row of a month archive.
struct Radek {
    const char *vs;
    const char *kc;
    qint64 id;
    qint64 obj3;
    QString jmeno;
    const char *trida;
    int mesic;
    const char *rok;
};

class ImportTest : public testsupport::SchoolDbTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && zdroj.isValid());
        platform::setProgramDir(program.path());
        for (const char *d : {"kb", "slo", "gpc", "pslo"})
            ASSERT_TRUE(QDir(program.path()).mkdir(QString::fromLatin1(d)));
        platform::useProgramFolders(folder);
        folder.SetDatabaseName(program.path().toLocal8Bit().toStdString() + "/");
        ctx.ZConnection1 = &conn;
        ctx.DsDatabase1 = &folder;
        ctx.srok = QStringLiteral("20182019");
        ctx.skolniRokOd = 2018;
        ctx.skolniRokDo = 2019;
        conn.exec(QStringLiteral("insert into banka (nazev, sloz_ucet, soubor_sloze) values (?,?,?)"),
                  QStringLiteral("ZŠ Vrchlického"), QStringLiteral("19-2000145399/0800"), QStringLiteral("SL0001"));
    }
    void TearDown() override { platform::setProgramDir(QString()); }

    // A diner's meal row of a month of the school year.
    void mesic(qint64 id, int mesic, int rok, const char *uhrazeno = "0", const QDate &dne = {}, int jidlo = 1)
    {
        conn.exec(QStringLiteral("insert into jidlo (id, srok, mesic, rok, jidlo, uhrazeno, dat_uhrady) values (?,?,?,?,?,?,?)"),
                  id, ctx.srok, mesic, rok, jidlo, *platform::Money::parseExact(QString::fromLatin1(uhrazeno)), dne);
    }
    // "id/mesic/jidlo uhrazeno datum" of every meal row.
    QStringList mesice()
    {
        QStringList out;
        for (const QStringList &r : conn.selectTexts(QStringLiteral(
                 "select id, mesic, jidlo, uhrazeno, ifnull(dat_uhrady, '-') from jidlo order by id, mesic, jidlo")))
            out << QStringLiteral("%1/%2/%3 %4 %5").arg(r[0], r[1], r[2], r[3], r[4]);
        return out;
    }

    // A month archive in the program folder (name such as "kb/KB1903.dbf").
    void archiv(const QString &name, const QList<Radek> &rows)
    {
        const QString path = program.filePath(name);
        ASSERT_EQ(dbf::DbfCreateTable(path.toLocal8Bit().toStdString(), billing::disketaDbfFields()), dbf::Result::Ok);
        payments::ArchiveTable a(path, true);
        for (const Radek &r : rows)
            billing::appendDisketaRow(a.table, {"VS", "KC", "ID", "OBJ3", "JMENO", "TRIDA", "MESIC", "ROK"},
                                      {QString::fromLatin1(r.vs), QString::fromLatin1(r.kc), QString::number(r.id),
                                       QString::number(r.obj3), r.jmeno, QString::fromLatin1(r.trida),
                                       QString::number(r.mesic), QString::fromLatin1(r.rok)});
    }

    // March 2019: one bill (diner 7, 425.00) in the archive and its unpaid month.
    void uctenkaBrezna()
    {
        archiv(QStringLiteral("kb/KB1903.dbf"), {{"190310507", "425.00", 7, 7, QStringLiteral("Nováková Eliška"), "5A", 3, "2019"}});
        mesic(7, 3, 2019);
    }
    // That bill and the statement vypis in the folder the clerk picks.
    void vypisBrezna(const QString &vypis = QStringLiteral("vypis.gpc"))
    {
        uctenkaBrezna();
        soubor(vypis);
    }

    // A fixture file in the folder the clerk picks, under the given name.
    void soubor(const QString &fixtureName, const QString &name = {})
    {
        ASSERT_TRUE(QFile::copy(fixture(fixtureName), zdroj.filePath(name.isEmpty() ? fixtureName : name)));
    }

    // One show: the folder typed (the source folder unless given), "Načíst", the file chosen,
    // "Zpracování souboru"; the protocol previewed comes back as "field=value" maps (fields of
    // protocol()).
    QList<QMap<QString, QString>> importuj(payments::ImportDialog &form, const QString &name,
                                           const std::function<void()> &poZpracovani = {}, const QString &slozka = {})
    {
        platform::ReportLog log;
        platform::ModalDriver driver([&](QDialog &) {
            platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), slozka.isEmpty() ? zdroj.path() : slozka);
            platform::clickButton(form, QStringLiteral("Načíst"));
            const QList<QListWidgetItem *> found = form.LMDListBox1->findItems(name, Qt::MatchExactly);
            if (!found.isEmpty())
                form.LMDListBox1->setCurrentItem(found.first());
            platform::clickButton(form, QStringLiteral("Zpracování souboru"));
            if (poZpracovani)
                poZpracovani();
        });
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList({form.windowTitle()}));
        QList<QMap<QString, QString>> rows;
        for (const platform::ReportRecord &r : log.entries()) {
            EXPECT_EQ(r.mode, platform::ReportMode::Preview);
            m_sablona = r.templateName;
            m_tisk = r;
            for (const QStringList &values : r.data.rows) {
                QMap<QString, QString> row;
                for (int i = 0; i < r.data.fieldNames.size(); ++i)
                    row.insert(r.data.fieldNames[i], values.value(i).trimmed());
                rows << row;
            }
        }
        m_nahledu = log.entries().size();
        return rows;
    }

    // The text of the last protocol as printed (its PDF through pdftotext).
    QString vytisk(const QString &pdf)
    {
        platform::TSestava s;
        s.setTemplateName(m_tisk.templateName);
        s.setData(m_tisk.data);
        EXPECT_TRUE(s.renderPdf(pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        text.waitForFinished(60000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    // The chosen fields of each protocol record, "|"-joined.
    static QStringList protokol(const QList<QMap<QString, QString>> &rows, const QStringList &fields)
    {
        QStringList out;
        for (const auto &row : rows) {
            QStringList values;
            for (const QString &f : fields)
                values << row.value(f);
            out << values.join(u'|');
        }
        return out;
    }

    QTemporaryDir program, zdroj;
    testsupport::WorkingFolder pracovni{program.path()};
    platform::FakeTime time{QDateTime(QDate(2019, 3, 20), QTime(10, 0))};
    dbf::TDsDatabase folder{"DsDatabase1"};
    common::ProgramContext ctx;
    QString m_sablona;
    platform::ReportRecord m_tisk;
    qsizetype m_nahledu = 0;
};

}  // namespace importtest
