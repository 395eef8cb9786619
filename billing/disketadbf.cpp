/*
 * Builds and fills the local DBF work file DISKETA.DBF with a fixed layout of 56 fields: 25 fixed
 * columns, CENA1 to CENA7, then 24 more. A caller first binds a table component to the folder,
 * which creates the file if it is missing. It then empties the table, which leaves the table open,
 * and appends one record per database row. Finally it copies the file to an archive, which closes
 * the table. Text values are written as CP1250 bytes, which matches the language driver the file
 * is created with.
 */
#include "billing/disketadbf.h"

#include "dbf/dataset.h"
#include "platform/base/cp1250.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"

#include <QDir>
#include <QFileInfo>

namespace billing {

namespace {

// Each width holds the sign and every digit of the widest value of its SQL type, so no
// DECIMAL(10,2) or INT value is cut.
constexpr int kAmount = 12;  // -99999999.99: DECIMAL(10,2)
constexpr int kWhole = 11;   // -2147483648: INT

}  // namespace

const std::vector<dbf::FieldDef> &disketaDbfFields()
{
    // The lambda runs once, on the first call; every later call returns the same vector.
    static const std::vector<dbf::FieldDef> fields = [] {
        std::vector<dbf::FieldDef> f = {
            {"ID", 'N', kWhole},        {"JMENO", 'C', 30},          {"ULICE", 'C', 30},
            {"MESTO", 'C', 30},         {"PSC", 'C', 6},             {"CISLO_ZAKA", 'N', kWhole},
            {"TRIDA", 'C', 3},          {"SKUPINA", 'C', 1},         {"SAZBA", 'N', kAmount, 2},
            {"PZAL", 'N', kAmount, 2},  {"JR_ZALOHA", 'N', kAmount, 2}, {"UCET", 'C', 17},
            {"KOD_BANKY", 'C', 4},      {"SPEC_SYMB", 'C', 10},      {"TYPPLATBY", 'C', 1},
            {"MESIC", 'N', kWhole},     {"ROK", 'C', 4},             {"VS", 'C', 10},
            {"CELKEM", 'N', kWhole},    {"KCCELKEM", 'N', kAmount, 2}, {"ODHLASEK", 'N', kWhole},
            {"KCODHLASEK", 'N', kAmount, 2}, {"POCET", 'N', kWhole}, {"KCPOCET", 'N', kAmount, 2},
            {"KC", 'N', kAmount, 2},
        };
        // The seven prices sit between KC and ZRUSEN, so the file's field order is the first list,
        // then CENA1 to CENA7, then the rest.
        for (int i = 1; i <= 7; ++i)
            f.push_back({"CENA" + std::to_string(i), 'N', kAmount, 2});
        const std::vector<dbf::FieldDef> rest = {
            {"ZRUSEN", 'C', 1},         {"SLOVY", 'C', 40},          {"OBJ1", 'N', kWhole},
            {"OBJ2", 'N', kWhole},      {"OBJ3", 'N', kWhole},       {"VYD1", 'N', kWhole},
            {"VYD2", 'N', kWhole},      {"VYD3", 'N', kWhole},       {"KARTA", 'C', 10},
            {"CASTKA", 'N', kAmount, 2}, {"DAT_UHRADY", 'D'},        {"UHRAZENO", 'N', kAmount, 2},
            {"DNI", 'C', 31},           {"DPH", 'N', kWhole},        {"DNI0", 'N', kWhole},
            {"DNI9", 'N', kWhole},      {"DNI19", 'N', kWhole},      {"ZAKL0", 'N', kAmount, 2},
            {"ZAKL9", 'N', kAmount, 2}, {"ZAKL19", 'N', kAmount, 2}, {"DAN9", 'N', kAmount, 2},
            {"DAN19", 'N', kAmount, 2}, {"DATUM", 'D'},              {"JIDLO", 'N', kWhole},
        };
        f.insert(f.end(), rest.begin(), rest.end());
        return f;
    }();
    return fields;
}

void bindDisketaDbf(dbf::TDsDbfTable &table, dbf::TDsDatabase &folder)
{
    table.Close();
    table.SetDatabase(&folder);
    table.SetTableName(kDisketaDbf);
    table.SetExclusive(true);
    table.SetReadOnly(false);
    table.SetCodePage(dbf::CP_TYPE::ascii_ANSI);
    // If the named file already exists, nothing is created and its fields are not compared with
    // disketaDbfFields().
    const QFileInfo found(QString::fromLocal8Bit(table.FileName().c_str()));
    if (found.exists())
        return;
    // Named as the program names it, which the case-blind lookup finds again.
    const std::string path = found.dir().filePath(QString::fromLatin1(kDisketaDbf)).toLocal8Bit().toStdString();
    dbf::CreateOptions o;
    o.languageDriver = 0xC8;  // Windows-1250, so that outside readers show the Czech letters
    o.Today = folder.Today;
    const dbf::Result r = dbf::DbfCreateTable(path, disketaDbfFields(), o);
    // The error names the path and the library's result text.
    if (r != dbf::Result::Ok)
        throw platform::FileError(QStringLiteral("Pracovní soubor %1 nelze založit (%2). Zkontrolujte, že do složky "
                                                 "programu lze zapisovat.")
                                      .arg(QString::fromLocal8Bit(path.c_str()), QString::fromLatin1(dbf::ResultMessage(r))));
}

void emptyDisketaDbf(dbf::TDsDbfTable &table)
{
    // EmptyTable and PackTable run on the opened table; the sequence ends with the table open,
    // ready for appendDisketaRow.
    table.Open();
    table.EmptyTable();
    table.PackTable();
    table.Close();
    table.Open();
}

void appendDisketaRow(dbf::TDsDbfTable &table, const QStringList &columns, const QStringList &values)
{
    table.Append();
    try {
        // Columns and values are paired by position, and entries beyond the shorter list are
        // ignored.
        for (int i = 0; i < columns.size() && i < values.size(); ++i) {
            dbf::TDsField *f = table.FindField(columns[i].toStdString());
            if (!f)
                continue;
            QString v = values[i];
            // A value such as "2027-03-10 14:00:00" becomes "2027-03-10".
            if (f->DataType() == dbf::TFieldType::ftDate)
                v = v.left(10);  // a DATETIME's date
            f->SetAsString(platform::encodeCp1250(v).toStdString());
        }
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
}

void archiveDisketaDbf(dbf::TDsDbfTable &table, const QString &archiveName)
{
    // The table is left closed; the source is always the lower-case name in the program folder,
    // whatever table it was bound to.
    table.Close();
    const QString from = platform::WinPath(QStringLiteral("disketa.dbf"), platform::programDir());
    const QString to = platform::WinPath(archiveName);
    if (!platform::copyFileKeepDate(from, to))
        throw platform::FileError(QStringLiteral("Pracovní soubor se nepodařilo uložit do archivu %1. Zkontrolujte, "
                                                 "že složka archivu existuje a lze do ní zapisovat.")
                                      .arg(archiveName));
}

}  // namespace billing
