/*
 * Creates a school-year folder of DBF tables from the folder of a template year. zaloz copies the
 * template's files into a temporary folder beside the target and points DsDatabase2 and its five
 * exclusive tables there. It then rewrites the tables by the chosen method, closes them, and only
 * afterwards renames the temporary folder to the year folder. Progress is a percentage of 100 set
 * at fixed steps by celkem, plus a per-file or per-record part. The tables are opened only after
 * zaloz has pointed the database at the temporary folder.
 */
#include "admin/novyrok.h"

#include "common/core/schoolyear.h"
#include "common/findfile.h"
#include "platform/base/cp1250.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace admin {

namespace {

// Meal-month order of a school year; months 9 to 12 belong to its first calendar year.
constexpr int kMesiceRoku[] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8};

std::string dbfText(const QString &text)
{
    return platform::encodeCp1250(text).toStdString();
}

QString bezLomitka(const QString &slozka)
{
    // Paths from slozkaRoku end in a separator, which would leave QFileInfo::fileName empty and
    // spoil the rename, so one trailing slash is cut.
    return slozka.endsWith(QLatin1Char('/')) ? slozka.chopped(1) : slozka;
}

QString nezalozen(const QString &slozka)
{
    return QStringLiteral("POZOR! Adresář %1 nezaložen.").arg(slozka);
}

}  // namespace

QString rokPo(const QString &rok)
{
    // Only two groups of four digits joined by a hyphen match; anything else returns the empty
    // text before any number is read.
    static const QRegularExpression tvar(QStringLiteral("^(\\d{4})-(\\d{4})$"));
    const QRegularExpressionMatch m = tvar.match(rok);
    if (!m.hasMatch())
        return {};
    return core::textSkolnihoRoku(m.captured(1).toInt() + 1, m.captured(2).toInt() + 1);
}

QString slozkaRoku(const QString &rok)
{
    QString cislice = rok;
    cislice.remove(QLatin1Char('-'));
    return platform::WinPath(QStringLiteral("data") + cislice + QLatin1Char('\\'), platform::programDir());
}

ZalozeniOdmitnuto::ZalozeniOdmitnuto(const QString &text) : std::runtime_error(text.toStdString()) {}

ZalozeniRoku::ZalozeniRoku()
{
    platform::useProgramFolders(DsDatabase2);
    DsDatabase2.SetDatabaseName("data\\");
    const std::pair<dbf::TDsDbfTable *, const char *> tables[] = {
        {&Dbf2, "ZACI.DBF"}, {&DbfJ, "jidlo.DBF"}, {&DbfNep, "neprit.DBF"}, {&DbfTr, "ceny.DBF"}, {&DbfZme, "ZMENY.DBF"},
    };
    for (const auto &[table, name] : tables) {
        table->SetDatabase(&DsDatabase2);
        table->SetTableName(name);
        table->SetCodePage(dbf::CP_TYPE::ascii_ANSI);
        // Each table is opened exclusively and writable, because the methods below write to them.
        table->SetExclusive(true);
        table->SetReadOnly(false);
    }
}

void ZalozeniRoku::zaloz(ZpusobZalozeni zpusob, const platform::ProgressWithParts &postup)
{
    // Nic returns before anything is stored or reported.
    if (zpusob == ZpusobZalozeni::Nic)
        return;
    m_postup = postup;

    const QString cil = slozkaRoku(novyRok);
    const QString vzor = slozkaRoku(vzorovyRok);
    celkem(10);
    // An existing year folder is never overwritten; it is checked here and again before the
    // rename.
    if (QFileInfo::exists(cil))
        throw ZalozeniOdmitnuto(nezalozen(cil));
    // Made under another name beside the target: the year folder appears only when complete.
    const QFileInfo cilInfo(bezLomitka(cil));
    // For data20192020 the pattern gives .data20192020-XXXXXX in the same parent folder, so the
    // final rename stays within one folder.
    QTemporaryDir rozpracovany(cilInfo.absolutePath() + QStringLiteral("/.") + cilInfo.fileName() + QStringLiteral("-XXXXXX"));
    if (!rozpracovany.isValid())
        throw ZalozeniOdmitnuto(nezalozen(cil));

    try {
        zkopiruj(vzor, rozpracovany.path());
        // From here every table name resolves inside the temporary folder, so the template year is
        // only read, by the copy.
        DsDatabase2.SetDatabaseName((rozpracovany.path() + QLatin1Char('/')).toLocal8Bit().toStdString());
        switch (zpusob) {
        case ZpusobZalozeni::CistyRok: cistyRok(); break;
        case ZpusobZalozeni::KartyZaku: kartyZaku(); break;
        case ZpusobZalozeni::UplnaKopie: uplnaKopie(); break;
        case ZpusobZalozeni::Nic: break;
        }
        zavri();
    } catch (const ZalozeniOdmitnuto &) {
        zavri();
        throw;
    } catch (const std::exception &e) {
        zavri();
        throw std::runtime_error(QStringLiteral("Školní rok %1 se nepodařilo založit: %2\n"
                                                "Adresář %3 nebyl založen. Odstraňte příčinu ve vzorovém roce "
                                                "(adresář %4) a založení opakujte.")
                                     .arg(novyRok, QString::fromLocal8Bit(e.what()), cil, vzor)
                                     .toStdString());
    }
    // The rename also fails when the target appeared after the first check; the temporary folder
    // is then still removed on scope exit.
    if (QFileInfo::exists(cil) || !QDir().rename(rozpracovany.path(), bezLomitka(cil)))
        throw ZalozeniOdmitnuto(nezalozen(cil));
    // After the rename the finished folder must no longer be treated as temporary, or the
    // destructor would act on its former path.
    rozpracovany.setAutoRemove(false);
    // A temporary folder is private to its maker; the year folder is an ordinary one.
    QFile::setPermissions(bezLomitka(cil), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
    celkem(100);
}

void ZalozeniRoku::celkem(int procent) const
{
    platform::report(m_postup.overall, procent, 100);
}

void ZalozeniRoku::zkopiruj(const QString &vzor, const QString &cil)
{
    // The template must be an existing folder; zaloz's wrapper completes this message.
    if (!QFileInfo(vzor).isDir())
        throw std::runtime_error(QStringLiteral("adresář vzorového roku %1 neexistuje.").arg(vzor).toStdString());
    celkem(20);
    TFindFile FindFile1;
    FindFile1.Directory = vzor;
    FindFile1.Filter = QStringLiteral("*.*");
    // Only files at the top of the template folder are copied; subfolders are not entered.
    FindFile1.Recurse = false;
    FindFile1.Execute();
    const int souboru = int(FindFile1.Files.size());
    // The part counts files: 0 of N here, then i+1 of N after each copy.
    platform::report(m_postup.part, 0, souboru);
    for (int i = 0; i < souboru; ++i) {
        const QString &soubor = FindFile1.Files[i];
        if (!platform::copyFileKeepDate(soubor, cil + QLatin1Char('/') + QFileInfo(soubor).fileName()))
            throw std::runtime_error(QStringLiteral("soubor %1 nelze zkopírovat.").arg(soubor).toStdString());
        platform::report(m_postup.part, i + 1, souboru);
    }
    celkem(30);
}

void ZalozeniRoku::vyprazdni(dbf::TDsDbfTable &table, const char *name)
{
    // Closing first lets one table object move on to another file name.
    table.Close();
    table.SetTableName(name);
    platform::openDbfTable(table);
    table.EmptyTable();
    // EmptyTable followed by PackTable leaves the file with its structure and no rows.
    table.PackTable();
    table.Close();
}

void ZalozeniRoku::cistyRok()
{
    // The single object Dbf2 empties all four files in turn, at 40, 50, 60 and 70 percent;
    // ceny.dbf stays as the template has it.
    const std::pair<int, const char *> kroky[] = {{40, "jidlo.dbf"}, {50, "neprit.dbf"}, {60, "zaci.dbf"}, {70, "zmeny.dbf"}};
    for (const auto &[procent, tabulka] : kroky) {
        celkem(procent);
        vyprazdni(Dbf2, tabulka);
    }
    // Restores the name the constructor gave, since Dbf2 was last pointed at zmeny.dbf.
    Dbf2.SetTableName("ZACI.DBF");
}

void ZalozeniRoku::kartyZaku()
{
    // Diner cards keep ZACI.DBF and ceny.DBF from the template and rebuild the meal months and the
    // neprit rows.
    vyprazdni(DbfJ, "jidlo.DBF");
    celkem(40);
    vyprazdni(DbfNep, "neprit.DBF");
    celkem(50);
    vyprazdni(DbfZme, "ZMENY.DBF");

    for (dbf::TDsDbfTable *t : {&Dbf2, &DbfJ, &DbfNep, &DbfTr})
        platform::openDbfTable(*t);

    // From 2019-2020 these are 2019 for September to December and 2020 for January to August.
    const std::string rokZari = dbfText(novyRok.left(4));
    const std::string rokLeden = dbfText(novyRok.right(4));
    kazdyZaznam(Dbf2, [&] {
        const std::string id = Dbf2.FieldByName("id").AsString();
        const std::string trida = Dbf2.FieldByName("trida").AsString();
        // Without its class's prices a diner's months would take another class's.
        if (!DbfTr.Locate("trida", dbf::Value(trida)))
            throw ZalozeniOdmitnuto(QStringLiteral("POZOR! Třída %1 nemá ve vzorovém roce cenu (ceny.DBF). Školní rok "
                                                   "nezaložen.\rDoplňte cenu třídy ve vzorovém roce a založení opakujte.")
                                        .arg(platform::fromCp1250(QByteArray::fromStdString(trida))));
        for (int k = 1; k <= pocetjidel; ++k) {
            const std::string sazba =
                DbfTr.FieldByName(k == 1 ? std::string("sazba") : "sazba" + std::to_string(k)).AsString();
            const std::string jidlo = std::to_string(k);
            for (int mesic : kMesiceRoku) {
                DbfJ.Append();
                DbfJ.FieldByName("id").SetAsString(id);
                DbfJ.FieldByName("mesic").SetAsString(std::to_string(mesic));
                DbfJ.FieldByName("rok").SetAsString(mesic >= 9 ? rokZari : rokLeden);
                DbfJ.FieldByName("jidlo").SetAsString(jidlo);
                DbfJ.FieldByName("sazba").SetAsString(sazba);
                DbfJ.Post();
            }
            DbfNep.Append();
            DbfNep.FieldByName("id").SetAsString(id);
            DbfNep.FieldByName("trida").SetAsString(trida);
            DbfNep.FieldByName("jidlo").SetAsString(jidlo);
            DbfNep.Post();
        }
    });
    zavri();
}

void ZalozeniRoku::uplnaKopie()
{
    celkem(40);
    // A full copy keeps the diners, the class prices and the neprit rows, empties only the
    // changes, and clears the meal months for the new year.
    vyprazdni(DbfZme, "ZMENY.DBF");
    celkem(50);
    platform::openDbfTable(DbfJ);

    const std::string rokZari = dbfText(novyRok.left(4));
    const std::string rokLeden = dbfText(novyRok.right(4));
    kazdyZaznam(DbfJ, [&] {
        DbfJ.Edit();
        // mesic above 8 gives the same split as kMesiceRoku: months 9 to 12 take the first year.
        DbfJ.FieldByName("rok").SetAsString(DbfJ.FieldByName("mesic").AsInteger() > 8 ? rokZari : rokLeden);
        for (int d = 1; d <= 31; ++d) {
            // Each of the 31 day fields and 31 meal fields gets a single space; the meal price
            // sazba is left as in the template.
            DbfJ.FieldByName("den" + std::to_string(d)).SetAsString(" ");
            DbfJ.FieldByName("jidlo" + std::to_string(d)).SetAsString(" ");
        }
        DbfJ.FieldByName("dat_uhrady").Clear();
        DbfJ.FieldByName("uhrazeno").SetAsInteger(0);
        DbfJ.FieldByName("castka").SetAsInteger(0);
        DbfJ.Post();
    });
    zavri();
}

void ZalozeniRoku::kazdyZaznam(dbf::TDsDbfTable &tabulka, const std::function<void()> &zaznam)
{
    celkem(70);
    // The total is read once before the loop, and each record reports its RecNo against it.
    const int zaznamu = int(tabulka.RecordCount());
    platform::report(m_postup.part, 0, zaznamu);
    for (tabulka.First(); !tabulka.Eof(); tabulka.Next()) {
        platform::report(m_postup.part, int(tabulka.RecNo()), zaznamu);
        zaznam();
    }
}

void ZalozeniRoku::zavri()
{
    for (dbf::TDsDbfTable *t : {&Dbf2, &DbfJ, &DbfNep, &DbfTr, &DbfZme}) {
        try {
            // zavri runs both after success and after a failure, so a table may be in any state
            // here.
            if (t->State() == dbf::DataSetState::Edit || t->State() == dbf::DataSetState::Insert)
                t->Cancel();
            t->Close();
        } catch (const std::exception &) {
            // Closing after a failure: the first error is the one the clerk sees.
        }
    }
}

}  // namespace admin
