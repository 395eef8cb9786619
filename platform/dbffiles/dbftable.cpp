/*
 * Connects DBF tables to the program. Values read from a record image or from the current field
 * become text decoded from Windows-1250. The folder component is pointed at the program's path
 * mapping and clock, and opening errors get a Czech message. dbfReportData turns a table into the
 * field names and text rows a print uses.
 */
#include "platform/dbffiles/dbftable.h"

#include "dbf/dataset.h"
#include "platform/base/clock.h"
#include "platform/base/cp1250.h"
#include "platform/base/paths.h"

#include <QDate>

#include <stdexcept>

namespace platform {

QString dbfValueText(const dbf::TDsDbfTable &table, const dbf::TDsField &field, const std::vector<char> &image,
                     DbfDateForm form)
{
    const dbf::TDbfField &f = field.Descriptor();
    // Memo text is not in the record image. It is read through the table's handle by field number.
    if (f.fieldType() == dbf::TFieldType::ftMemo) {
        std::string memo;
        table.Handle()->ReadMemo(f.number(), image, memo);
        return fromCp1250(QByteArray::fromStdString(memo));
    }
    const dbf::Value v = table.ValueIn(image, field);
    // Null is checked before any formatting, so a null number or date gives empty text.
    if (dbf::IsNull(v))
        return QString();
    // Decimal fields are formatted through their exact decimal value, ahead of the generic value
    // forms below.
    if (const auto d = f.AsDecimal(image.data()))
        return QString::fromStdString(dbf::FormatDecimal(*d));
    if (const auto *date = std::get_if<dbf::Date>(&v)) {
        int y, m, d;
        dbf::DecodeDate(*date, y, m, d);
        // The Clerk form gives dd.MM.yyyy; the Sql form gives yyyy-MM-dd as a query would.
        return QDate(y, m, d).toString(form == DbfDateForm::Clerk ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("yyyy-MM-dd"));
    }
    if (const auto *b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("T") : QStringLiteral("F");
    return fromCp1250(QByteArray::fromStdString(f.AsString(image.data(), table.CodePage())));
}

void useProgramFolders(dbf::TDsDatabase &folder)
{
    folder.SetPathResolver([](const std::string &name) {
        return WinPath(QString::fromLocal8Bit(name.c_str())).toLocal8Bit().toStdString();
    });
    folder.Today = [] {
        const QDate d = Clock::today();
        // A date MakeDate refuses falls back to a default-constructed dbf::Date.
        return dbf::MakeDate(d.year(), d.month(), d.day()).value_or(dbf::Date{});
    };
}

void openDbfTable(dbf::TDsDbfTable &table)
{
    try {
        table.Open();
    } catch (const std::exception &e) {
        // The engine's error is kept in brackets, and the message is stored as UTF-8 through
        // toStdString.
        throw std::runtime_error(QStringLiteral("Tabulku %1 nelze otevřít (%2). Zkontrolujte, že soubor je na svém místě a nepracuje s ním "
                                                    "jiný program.")
                                     .arg(QString::fromLocal8Bit(table.TableName().c_str()), QString::fromLocal8Bit(e.what()))
                                     .toStdString());
    }
}

QString dbfFieldText(const dbf::TDsField &field)
{
    if (field.IsNull())
        return QString();
    const std::string s = field.AsString();
    return fromCp1250(QByteArray::fromStdString(s));
}

ReportData dbfReportData(dbf::TDsDbfTable &table, bool currentRowOnly)
{
    ReportData d;
    if (!table.Active())
        return d;
    for (int i = 0; i < table.FieldCount(); ++i)
        d.fieldNames << fromCp1250(QByteArray::fromStdString(table.Fields(i).FieldName()));
    std::vector<std::int64_t> records;
    if (currentRowOnly) {
        // An empty table gives the field names and no rows.
        if (!table.IsEmpty())
            records.push_back(table.RecNo());
    } else {
        records = table.VisibleRecords();
    }
    std::vector<char> image;
    for (std::int64_t recNo : records) {
        // A record that cannot be read is left out rather than ending the data.
        if (!table.ReadRecord(recNo, image))
            continue;
        QStringList row;
        for (int i = 0; i < table.FieldCount(); ++i)
            row << dbfValueText(table, table.Fields(i), image, DbfDateForm::Sql);
        d.rows << row;
    }
    return d;
}

}  // namespace platform
