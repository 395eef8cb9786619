// The local work file "DISKETA.DBF": created, filled, emptied, archived, and read by outside tools.
#include "billing/disketadbf.h"

#include "dbf/dataset.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "../platform/test_app.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

const QStringList kColumns = {"id", "jmeno", "ulice", "mesto", "psc", "trida", "mesic", "rok", "vs", "kc",
                              "slovy", "datum", "heslo", "obj3", "ucet"};

// Each test works in its own program folder from ProgramDirTest, whose dir and path() the checks
// below use. folder is the database opened on that folder. table is the component named "Dbf1",
// which bindDisketaDbf ties to folder at the start of every test.
class DisketaDbfTest : public ProgramDirTest {
protected:
    void SetUp() override
    {
        ProgramDirTest::SetUp();
        // The program folders are set on the database before its name is given, so both point into
        // the test's temporary folder.
        platform::useProgramFolders(folder);
        // The name is an absolute path. The table still resolves after the archive test moves the
        // current directory with QDir::setCurrent.
        folder.SetDatabaseName(QDir(dir.path()).absolutePath().toStdString());
    }
    // Runs an outside reader on the written file and returns its standard output decoded as UTF-8.
    // It waits at most 60000 ms and reports a timeout or a non-zero exit together with the
    // program's standard error. These are EXPECT checks, so the caller still gets whatever output
    // there was.
    QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The largest values of table disketa, Czech letters and a text too long for its field.
    void fill()
    {
        // ID and OBJ3 sit at the two ends of a 32-bit int, KC has eight integer digits and two
        // decimals, and VS has ten digits. The date is given with a time, and SLOVY is longer than
        // its field.
        billing::appendDisketaRow(table, kColumns,
                                  {"2147483647", "Dvořáková Žofie", "Šťastná 12", "Žďár nad Sázavou", "59101", "9.A",
                                   "12", "2024", "9999999999", "99999999.99",
                                   "devadesát devět milionů devět set devadesát devět tisíc", "2024-09-01 00:00:00",
                                   "tajne", "-2147483648", "1234567890/0100"});
        // The second row holds the negative ends, empty text and date fields, and two letters not
        // used in Czech. It also has a VS with a leading zero, which the archive test later
        // searches for.
        billing::appendDisketaRow(table, kColumns,
                                  {"-2147483648", "Ľubomír Łukasz", "", "", "", "", "1", "2025", "0101234501",
                                   "-99999999.99", "", "", "", "0", ""});
    }

    dbf::TDsDatabase folder;
    dbf::TDsDbfTable table{"Dbf1"};
};

TEST_F(DisketaDbfTest, CreatedFilledAndReadByOutsideTools)
{
    billing::bindDisketaDbf(table, folder);
    ASSERT_TRUE(QFileInfo::exists(path("DISKETA.DBF")));
    table.Open();
    // 56 fields with JIDLO last. The emptied file's size below is computed from this same count.
    ASSERT_EQ(table.FieldCount(), 56);
    EXPECT_EQ(table.Fields(55).FieldName(), "JIDLO");
    fill();
    table.First();
    EXPECT_EQ(table.FieldByName("ID").AsString(), "2147483647");
    EXPECT_EQ(table.FieldByName("KC").AsString(), "99999999.99");
    EXPECT_EQ(table.FieldByName("VS").AsString(), "9999999999");
    EXPECT_EQ(table.FieldByName("OBJ3").AsString(), "-2147483648");
    // The date was written with a time of midnight, and only the day comes back.
    EXPECT_EQ(table.FieldByName("DATUM").AsString(), "2024-09-01");
    // The 40-character field cuts the text after "devade". dbfFieldText is used to read the Czech
    // letters back as Qt text.
    EXPECT_EQ(platform::dbfFieldText(table.FieldByName("SLOVY")), QStringLiteral("devadesát devět milionů devět set devade"));
    table.Next();
    EXPECT_EQ(table.FieldByName("KC").AsString(), "-99999999.99");
    EXPECT_EQ(table.FieldByName("ID").AsString(), "-2147483648");
    // The table is closed before the outside tools read the file, so both rows are on disk.
    table.Close();

    // The script prints NAME=type:value. Text values appear as hex of their stored bytes, so the
    // expected JMENO is written as those raw bytes and not as Qt text.
    const QString dbfread = run(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral(OBEDAR_SOURCE_DIR "/tests/dbf/read_dbfread.py"), path("DISKETA.DBF")});
    EXPECT_TRUE(dbfread.contains(QStringLiteral("ID=n:2147483647\tJMENO=s:") +
                                 QString::fromLatin1(QByteArray("Dvo\xF8\xE1kov\xE1 \x8Eofie").toHex())))
        << dbfread.toStdString();
    EXPECT_TRUE(dbfread.contains(QStringLiteral("KC=n:99999999.99"))) << dbfread.toStdString();
    EXPECT_TRUE(dbfread.contains(QStringLiteral("KC=n:-99999999.99"))) << dbfread.toStdString();
    EXPECT_TRUE(dbfread.contains(QStringLiteral("VS=s:") + QString::fromLatin1(QByteArray("9999999999").toHex())));
    EXPECT_TRUE(dbfread.contains(QStringLiteral("DATUM=d:20240901")));

    // -ro opens read-only, -al lists every layer and feature, and -q leaves out the summary lines.
    const QString ogr = run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"),
                                                       path("DISKETA.DBF")});
    for (const QString &line : {QStringLiteral("JMENO (String) = Dvořáková Žofie"),
                                QStringLiteral("JMENO (String) = Ľubomír Łukasz"),
                                QStringLiteral("MESTO (String) = Žďár nad Sázavou"),
                                QStringLiteral("KC (Real) = 99999999.99"), QStringLiteral("KC (Real) = -99999999.99"),
                                QStringLiteral("VS (String) = 9999999999"), QStringLiteral("DATUM (Date) = 2024/09/01")})
        EXPECT_TRUE(ogr.contains(line)) << line.toStdString() << "\n" << ogr.toStdString();
    // ID may be reported as either of two types. Both carry the same value.
    EXPECT_TRUE(ogr.contains(QStringLiteral("ID (Integer64) = 2147483647")) ||
                ogr.contains(QStringLiteral("ID (Real) = 2147483647")))
        << ogr.toStdString();
}

TEST_F(DisketaDbfTest, EmptiedAndArchivedWithItsDate)
{
    billing::bindDisketaDbf(table, folder);
    // Emptying a freshly created file with no rows must work as well as emptying a filled one.
    billing::emptyDisketaDbf(table);
    fill();
    billing::emptyDisketaDbf(table);
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0);
    const qint64 headerOnly = QFileInfo(path("DISKETA.DBF")).size();
    // 32 + 56 * 32 + 1 + 1 = 1826 bytes, with no record left.
    EXPECT_EQ(headerOnly, 32 + 56 * 32 + 1 + 1);  // header, descriptors, 0x0D and the end mark
    fill();
    // The record length is read while the table is still open. Two filled rows must add exactly
    // two records to the header-only size.
    const int recordLength = dbf::DbfRecordLength(table.Handle());
    table.Close();
    EXPECT_EQ(QFileInfo(path("DISKETA.DBF")).size(), headerOnly + 2 * recordLength);

    // The archive is the file byte for byte, dated as the file.
    const QDateTime written(QDate(2024, 9, 30), QTime(14, 5, 0));
    {
        // This scope closes the file before the table opens it again. QFile can set a time only on
        // an open file.
        QFile f(path("DISKETA.DBF"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("kb")));
    // The archive's path is relative, so the current directory decides where kb is found.
    QDir::setCurrent(dir.path());
    table.Open();
    billing::archiveDisketaDbf(table, QStringLiteral("kb\\KB0924.DBF"));
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(readBytes(QStringLiteral("kb/KB0924.DBF")), readBytes(QStringLiteral("DISKETA.DBF")));
    EXPECT_EQ(QFileInfo(path("kb/KB0924.DBF")).lastModified(), written);
    // No slo folder exists, so archiving there throws a FileError.
    EXPECT_THROW(billing::archiveDisketaDbf(table, QStringLiteral("slo\\SLO0924.DBF")), platform::FileError);

    // The archive is searched by its fields like the work file.
    dbf::TDsDatabase kb("DsDatabase2");
    platform::useProgramFolders(kb);
    kb.SetDatabaseName("kb\\");
    dbf::TDsDbfTable archive("Dbf2kb");
    archive.SetDatabase(&kb);
    archive.SetTableName("KB0924.DBF");
    archive.Open();
    // The second row's VS, with its leading zero kept as text, is found in the archive, and its
    // MESIC is 1.
    EXPECT_TRUE(archive.Locate("VS", dbf::Value(std::string("0101234501"))));
    EXPECT_EQ(archive.FieldByName("MESIC").AsInteger(), 1);
}

// Users take the structure from the file: an extra field stays empty, a narrower one cuts.
TEST_F(DisketaDbfTest, AFileOfAnotherLayoutKeepsItsOwn)
{
    // The structure is the program's own, with UCET cut to 13 characters and an extra field NAVIC
    // added.
    std::vector<dbf::FieldDef> fields = billing::disketaDbfFields();
    for (dbf::FieldDef &f : fields)
        if (f.name == "UCET")
            f.length = 13;
    fields.push_back({"NAVIC", 'C', 5});
    ASSERT_EQ(dbf::DbfCreateTable(path("disketa.dbf").toStdString(), fields), dbf::Result::Ok);
    billing::bindDisketaDbf(table, folder);  // found in another letter case, not created again
    // Binding creates no upper-case copy. Either no such name exists, or it is the same file under
    // another letter case.
    EXPECT_FALSE(QFileInfo::exists(path("DISKETA.DBF")) && QFileInfo(path("DISKETA.DBF")) != QFileInfo(path("disketa.dbf")));
    table.Open();
    // 56 + 1 = 57: the extra field stays in the file.
    ASSERT_EQ(table.FieldCount(), 57);
    fill();
    table.First();
    // "1234567890/0100" cut to 13 characters gives "1234567890/01".
    EXPECT_EQ(table.FieldByName("UCET").AsString(), "1234567890/01");
    EXPECT_TRUE(table.FieldByName("NAVIC").IsNull());
}

}  // namespace
