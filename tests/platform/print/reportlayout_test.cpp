// The table layout of a print: widths by the font, the page's width, page breaks that keep the
// sums with their rows, headings broken between words only.
#include "platform/print/reportlayout.h"
#include "platform/base/money.h"
#include "platform/print/reporttemplate.h"
#include "../test_app.h"

#include "platform/print/report.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>


namespace {

using namespace platform;

// Builds count rows whose class changes every perClass rows; with 7, rows 0–6 are 1A and 7–13 are
// 2A. Row 3 has the amount 1003.50 and VS 261210003.
ReportData diners(int count, int perClass)
{
    ReportData d{{"TRIDA", "JMENO", "KC", "VS"}, {}};
    for (int i = 0; i < count; ++i)
        d.rows << QStringList{QStringLiteral("%1A").arg(1 + i / perClass), QStringLiteral("Strávník Číslo %1").arg(i),
                              QStringLiteral("%1.50").arg(1000 + i), QStringLiteral("2612%1").arg(10000 + i)};
    return d;
}

// The print date is fixed and there are no parameters, so each page's "Vytištěno 12.12.2026" line
// is predictable.
PrintLayout layout(const char *text, const ReportData &data)
{
    testApp();
    return layoutReport(parseReportTemplate(QString::fromUtf8(text)), data, {}, QDate(2026, 12, 12));
}

// The texts of a page that are neither its title nor its heading row nor its footer.
QStringList body(const PrintedPage &page)
{
    QStringList out;
    for (const auto &t : page.texts)
        out << t.text;
    return out;
}

TEST(ReportLayoutTest, SumsAndTheTotalNeverStandAloneOnAPage)
{
    const char *tmpl = "title: Vyúčtování\ngroup: TRIDA | Třída {TRIDA}\ncolumn: JMENO | Jméno | 30\n"
                       "column: KC | Částka | 12 | right | money\ncolumn: VS | VS | 10\nsum: KC\ntotal: Celkem";
    int breaks = 0;
    // Row counts around a page's capacity put the break before every kind of row in turn.
    for (int count = 40; count <= 130; ++count) {
        // With 1000 per class every row is in 1A, so only one sum and the total meet the page end.
        // With 7, many group headings and sums do.
        for (const int perClass : {7, 1000}) {
            const PrintLayout l = layout(tmpl, diners(count, perClass));
            // The bool adds 0 or 1, counting the layouts that break. Counts 40 to 130 give 91 × 2
            // = 182 layouts, and more than 100 must break.
            breaks += l.pages.size() > 1;
            for (int p = 0; p < l.pages.size(); ++p) {
                const QStringList texts = body(l.pages[p]);
                const std::string where = QStringLiteral("%1 rows, %2 per class, page %3").arg(count).arg(perClass).arg(p + 1).toStdString();
                EXPECT_TRUE(texts.contains(QStringLiteral("Vyúčtování"))) << where;
                // Every page carries the title, "Strana p/n" with the final page count, and the
                // print date.
                EXPECT_TRUE(texts.contains(QStringLiteral("Strana %1/%2").arg(p + 1).arg(l.pages.size()))) << where;
                EXPECT_TRUE(texts.contains(QStringLiteral("Vytištěno 12.12.2026"))) << where;
                // A page's first diner row is under its group's heading, repeated where the group
                // runs on from the page before.
                const qsizetype firstDiner = texts.indexOf(QRegularExpression(QStringLiteral("Strávník .*")));
                if (firstDiner >= 0)
                    EXPECT_FALSE(texts.mid(0, firstDiner).filter(QRegularExpression(QStringLiteral("^Třída "))).isEmpty()) << where;
                // A sum, a total or a group heading has a diner's row on its page, the heading below it.
                for (int i = 0; i < texts.size(); ++i) {
                    // A Součet or Celkem must follow at least one diner row on the same page, so a
                    // sum never opens a page alone.
                    if (texts[i] == u"Součet" || texts[i] == u"Celkem")
                        EXPECT_TRUE(i > 0 && texts.mid(0, i).filter(QStringLiteral("Strávník")).size() > 0) << where;
                    // A group heading must have at least one diner row after it on the same page,
                    // so no heading ends a page.
                    if (texts[i].startsWith(QStringLiteral("Třída ")))
                        EXPECT_TRUE(texts.mid(i + 1).filter(QStringLiteral("Strávník")).size() > 0) << where;
                }
            }
        }
    }
    EXPECT_GT(breaks, 100) << "the cases do break pages";
}

TEST(ReportLayoutTest, ATableFillsThePageAndATooWideOneTakesASmallerFont)
{
    // Page width and margin are in layout dots: an A4 width of 210 mm and 12 mm margins.
    const double page = mmToDots(210);
    const double margin = mmToDots(12);
    const struct {
        const char *tmpl;
        bool smaller;
    } cases[] = {
        {"column: JMENO | Jméno | 10\ncolumn: KC | Částka | 8 | right | money", false},
        {"column: JMENO | Jméno | 40\ncolumn: VS | VS | 40\ncolumn: KC | Částka | 40 | right | money", true},
    };
    for (const auto &c : cases) {
        const PrintLayout l = layout(c.tmpl, diners(3, 10));
        ASSERT_EQ(l.pages.size(), 1);
        // left starts at the page width and right at 0, so the min and max over all line ends give
        // the table's drawn extent.
        double left = page, right = 0, size = 0;
        for (const QLineF &line : l.pages[0].lines) {
            left = std::min({left, line.x1(), line.x2()});
            right = std::max({right, line.x1(), line.x2()});
        }
        for (const auto &t : l.pages[0].texts) {
            if (t.text.startsWith(QStringLiteral("Strávník")))
                size = t.font.pointSizeF();
            // Each text may reach one dot past the right margin, which allows for rounding.
            EXPECT_LE(t.rect.right(), page - margin + 1) << t.text.toStdString();
        }
        EXPECT_NEAR(left, margin, 1) << c.tmpl;
        EXPECT_NEAR(right, page - margin, 1) << c.tmpl;
        // Both tables are expected to reach both margins. The narrow one, with widths summing to
        // 18, keeps 9 pt, while the one summing to 120 is fitted with a smaller font.
        if (c.smaller)
            EXPECT_LT(size, 9) << c.tmpl;
        else
            EXPECT_EQ(size, 9) << c.tmpl;
    }
}

TEST(ReportLayoutTest, HeadingsBreakBetweenWordsAndValuesNeverBreak)
{
    const PrintLayout l = layout("column: ZAPIS | Zapsáno do historie | 4\ncolumn: VS | VS | 2\n"
                                 "column: KC | Částka | 3 | right | money\ncolumn: JMENO | Jméno | 8\n"
                                 "column: X | Poznámka | 150",   // a table as wide as the page
                                 diners(2, 10));
    const QStringList texts = body(l.pages[0]);
    // Single words and two-word pieces are both collected, so any break between words passes.
    // Joined in order, the pieces must give the heading exactly once.
    const QStringList words = {"Zapsáno", "do", "historie", "Zapsáno do", "do historie"};
    QStringList heading;
    for (const QString &t : texts) {
        if (words.contains(t))
            heading << t;
    }
    EXPECT_EQ(heading.join(' '), QStringLiteral("Zapsáno do historie")) << texts.join('|').toStdString();
    // The VS and the amounts must each stay one text item. An amount prints with a no-break space
    // between thousands and a decimal comma, so 1000.50 becomes "1 000,50".
    for (const char *whole : {"261210000", "1\u00a0000,50", "1\u00a0001,50"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(whole))) << whole << " in " << texts.join('|').toStdString();
    // A name longer than its column breaks between its words.
    EXPECT_TRUE(texts.contains(QStringLiteral("Strávník")) && texts.contains(QStringLiteral("Číslo 0")))
        << texts.join('|').toStdString();
}

}  // namespace

// A long settlement: every row printed once, in order, and each group's sum and the total
// equal to the sum of the amounts printed above them.
TEST(ReportLayoutTest, ALongPrintLosesNoRowAndItsSumsAddUp)
{
    const char *tmpl = "title: Vyúčtování\ngroup: TRIDA | Třída {TRIDA}\ncolumn: JMENO | Jméno | 30\n"
                       "column: KC | Částka | 12 | right | money\ncolumn: VS | VS | 10\nsum: KC\ntotal: Celkem";
    // 3000 rows, 23 per class, give 131 classes. Row 5's name gets twelve repeats so that it wraps
    // over several lines, and row 7 turns negative so the sums must subtract.
    ReportData data = diners(3000, 23);
    data.rows[5][1] = QStringLiteral("Strávník Číslo 5 ") + QString(QStringLiteral("Dlouhé Příjmení ")).repeated(12).trimmed();
    data.rows[7][2] = QStringLiteral("-1234.56");
    const PrintLayout l = layout(tmpl, data);
    // Strips no-break and plain spaces, then parses exactly. Texts that are not amounts give an
    // empty result, which the scan below treats as not an amount.
    const auto amount = [](QString text) {
        text.remove(QChar(0xA0)).remove(u' ');
        return platform::Money::parseExact(text);
    };
    // next is the row expected next, group is the running class sum in hellers, and all is the
    // running grand total.
    int next = 0;
    qint64 group = 0, all = 0;
    int sums = 0;
    QString lastGroup;
    for (int p = 0; p < l.pages.size(); ++p) {
        const QStringList texts = body(l.pages[p]);
        const std::string where = QStringLiteral("page %1").arg(p + 1).toStdString();
        for (int i = 0; i < texts.size(); ++i) {
            if (texts[i].startsWith(QStringLiteral("Třída "))) {
                // A heading differing from the last one while group is not zero means a class
                // began before its sum. The same heading repeated on a new page is allowed.
                if (texts[i] != lastGroup)
                    EXPECT_EQ(group, 0) << where << " group " << texts[i].toStdString() << " began before a sum";
                lastGroup = texts[i];
            } else if (texts[i].startsWith(QStringLiteral("Strávník Číslo "))) {
                const QString expected = QStringLiteral("Strávník Číslo %1").arg(next);
                ASSERT_TRUE(texts[i].simplified().startsWith(expected)) << where << ": " << texts[i].toStdString()
                                                                        << " where " << expected.toStdString() << " belongs";
                int j = i + 1;   // a long name takes more lines
                // Finds the first text within nine after the name that parses as an amount, which
                // skips the wrapped lines of a long name.
                while (j < texts.size() && j < i + 10 && !amount(texts[j]))
                    ++j;
                ASSERT_LT(j, texts.size());
                const auto kc = amount(texts[j]);
                ASSERT_TRUE(kc) << where << ": " << texts[j].toStdString();
                // Each printed amount must equal its source row's amount in hellers. For example,
                // "1 005,50" from row 5 matches 1005.50.
                EXPECT_EQ(kc->hellers(), platform::Money::parse(data.rows[next][2])->hellers()) << where;
                group += kc->hellers();
                all += kc->hellers();
                ++next;
            } else if (texts[i] == u"Součet") {
                ASSERT_LT(i + 1, texts.size());
                const auto sum = amount(texts[i + 1]);
                ASSERT_TRUE(sum) << where << ": " << texts[i + 1].toStdString();
                EXPECT_EQ(sum->hellers(), group) << where << " " << lastGroup.toStdString();
                // Every Součet must equal the diners summed since the last one, and group restarts
                // at zero after it.
                group = 0;
                ++sums;
            } else if (texts[i] == u"Celkem") {
                ASSERT_LT(i + 1, texts.size());
                const auto total = amount(texts[i + 1]);
                ASSERT_TRUE(total) << where << ": " << texts[i + 1].toStdString();
                EXPECT_EQ(total->hellers(), all) << where;
            }
        }
    }
    EXPECT_EQ(next, 3000) << "rows printed";
    // One sum per class: (3000 + 22) / 23 rounds 3000/23 up to 131.
    EXPECT_EQ(sums, (3000 + 22) / 23);
    EXPECT_GT(l.pages.size(), 40);
}

// The same print as a PDF read back: every row once, every page numbered of the right count.
TEST(ReportLayoutTest, ALongPrintsPdfHoldsEveryRowOnce)
{
    testApp();
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("dlouha.pts")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("title: Vyúčtování\ngroup: TRIDA | Třída {TRIDA}\ncolumn: JMENO | Jméno | 30\n"
            "column: KC | Částka | 12 | right | money\ncolumn: VS | VS | 10\nsum: KC\ntotal: Celkem\n");
    f.close();
    TSestava sestava;
    // The template sits in a temporary folder and is named by its full path, and the test expects
    // the report to find it there.
    sestava.setTemplateName(f.fileName());
    sestava.setData(diners(3000, 23));
    // The page count comes from the layout and is compared below with the pages in the PDF.
    const int pages = int(sestava.layout().pages.size());
    const QString pdf = dir.filePath(QStringLiteral("dlouha.pdf"));
    ASSERT_TRUE(sestava.renderPdf(pdf));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // seen counts how often each row number 0–2999 appears in the PDF text, and each must appear
    // exactly once.
    QList<int> seen(3000);
    static const QRegularExpression row(QStringLiteral("Strávník Číslo (\\d+)"));
    for (auto it = row.globalMatch(text); it.hasNext();)
        ++seen[it.next().captured(1).toInt()];
    EXPECT_EQ(seen.count(1), 3000) << "rows not printed exactly once: " << 3000 - seen.count(1);
    EXPECT_GT(pages, 40);
    // pdftotext ends each page with a form feed, so the form-feed count must equal the layout's
    // page count.
    EXPECT_EQ(text.count(QChar(u'\f')), pages);
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(text.contains(QStringLiteral("Strana %1/%2").arg(p).arg(pages))) << p;
}
