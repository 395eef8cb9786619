// The table layout on its own: never wider than the printable width, rows taller than a page
// going on to the next pages, sums that say when they leave the range of an amount.
#include "platform/print/tablelayout.h"

#include "platform/base/money.h"
#include "platform/print/printfont.h"
#include "platform/print/reporttemplate.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace platform;

// A fixed print date keeps the footer's printed-on line the same on every run.
const QDate kPrinted(2026, 12, 12);

PrintLayout laidOut(const QString &tmpl, const ReportData &data)
{
    return layoutReport(parseReportTemplate(tmpl), data, {}, kPrinted);
}

// Where the text's ink lies: its advance in its box by its alignment.
QRectF inked(const PrintedPage::Text &t)
{
    // The text's advance in its font gives the ink's width. The box starts at the cell's left edge
    // and moves right or to the centre as the alignment says, so overflow is judged by the drawn
    // text rather than by the cell.
    const double w = printMetrics(t.font).horizontalAdvance(t.text);
    QRectF box(t.rect.left(), t.rect.top(), w, t.rect.height());
    if (t.align & Qt::AlignRight)
        box.moveRight(t.rect.right());
    else if (t.align & Qt::AlignHCenter)
        box.moveCenter(QPointF(t.rect.center().x(), box.center().y()));
    return box;
}

// Every text and ruled line inside the margins, the page's body above its footer line.
void expectOnPaper(const PrintLayout &l, const std::string &what)
{
    const QRectF paper = l.page.fullRect(QPageLayout::Millimeter);
    // The printable area is the paper less 12 mm on each side, in dots; one dot is given back at
    // every edge to absorb rounding.
    const double margin = mmToDots(12) - 1;
    const QRectF printable(margin, margin, mmToDots(paper.width()) - 2 * margin, mmToDots(paper.height()) - 2 * margin);
    for (int p = 0; p < l.pages.size(); ++p) {
        // The page-number text marks where the footer begins; a page without one is held to the
        // printable bottom.
        double footerTop = printable.bottom();
        for (const auto &t : l.pages[p].texts) {
            if (t.text.startsWith(QStringLiteral("Strana ")))
                footerTop = t.rect.top();
        }
        for (const auto &t : l.pages[p].texts) {
            const QRectF ink = inked(t);
            EXPECT_TRUE(ink.left() >= printable.left() && ink.right() <= printable.right())
                << what << ", page " << p + 1 << ": \"" << t.text.left(40).toStdString() << "\" from " << ink.left() << " to "
                << ink.right() << " of " << printable.right();
            // A text may run at most one dot past its own cell's right edge.
            EXPECT_LE(ink.right(), t.rect.right() + 1) << what << ": \"" << t.text.left(40).toStdString() << "\" leaves its cell";
            // The page number and the printed-on line form the footer itself, so only the other
            // texts are held above it.
            if (!t.text.startsWith(QStringLiteral("Strana ")) && !t.text.startsWith(QStringLiteral("Vytištěno "))) {
                EXPECT_LE(t.rect.bottom(), footerTop + 1) << what << ", page " << p + 1 << ": \"" << t.text.left(40).toStdString()
                                                          << "\" runs into the footer";
            }
        }
        // A ruled line passes only when both of its ends lie in the printable area.
        for (const QLineF &line : l.pages[p].lines) {
            EXPECT_TRUE(printable.contains(line.p1()) && printable.contains(line.p2())) << what << ", page " << p + 1;
        }
    }
}

QString allText(const PrintLayout &l)
{
    // Every text item of every page goes on its own line, so a test can ask whether some item is
    // exactly a given string.
    QStringList out;
    for (const auto &p : l.pages) {
        for (const auto &t : p.texts)
            out << t.text;
    }
    return out.join(QLatin1Char('\n'));
}

TEST(TableLayoutTest, ATableNeverRunsPastThePrintableWidth)
{
    const QString word = QStringLiteral("Příliš").repeated(66) + QStringLiteral("Konec");   // 401 characters, no blank
    const QString code = QStringLiteral("1234567890").repeated(40);
    const QString days = QStringLiteral("nsnsn").repeated(80);
    QString wide;
    // One row of forty columns, 30 characters each, with values of 40 to 44 characters: together
    // far wider than a landscape page.
    ReportData many{{}, {{}}};
    for (int k = 0; k < 40; ++k) {
        wide += QStringLiteral("column: F%1 | Sloupec %1 | 30\n").arg(k);
        many.fieldNames << QStringLiteral("F%1").arg(k);
        many.rows[0] << QStringLiteral("Hodnota %1 ").arg(k).repeated(4);
    }
    // The first row carries the extreme values; the second holds ordinary ones that must still
    // print.
    const ReportData rows{{"JMENO", "KOD", "KC", "DNY"},
                          {{word, code, "1234.50", days}, {QStringLiteral("Nováková Eva"), "7", "20.00", "nsnsn"}}};
    const struct {
        const char *what;
        QString tmpl;
        ReportData data;
        QString whole;     // a piece that must print whole: the other columns keep their room
        QString cut;       // a mono column's value cut with "…" starts so
        QString refused;   // a number that cannot print whole refuses the print, naming its column
    } cases[] = {
        {"a word of 400 characters in a text column",
         QStringLiteral("column: JMENO | Jméno | 20\ncolumn: KC | Částka | 10 | right | money"), rows, QStringLiteral("1\u00a0234,50"), {}, {}},
        {"a code of 400 digits in a number column",
         QStringLiteral("column: JMENO | Jméno | 20\ncolumn: KOD | Kód | 10 | right | int\ncolumn: KC | Částka | 10 | right | money"),
         rows, {}, {}, QStringLiteral("Čísla sloupce „Kód“ (řádek 2 šablony) se s čísly ostatních sloupců nevejdou")},
        {"400 characters of a mono column",
         QStringLiteral("column: JMENO | Jméno | 20\ncolumn: DNY | Dny | 31 | left | mono\ncolumn: KC | Částka | 10 | right | money"),
         rows, QStringLiteral("1\u00a0234,50"), QStringLiteral("nsnsnnsnsn"), {}},
        {"a heading word of 400 characters", QStringLiteral("column: KC | %1 | 10 | right | money").arg(word), rows,
         QStringLiteral("1\u00a0234,50"), {}, {}},
        {"forty wide columns", QStringLiteral("orientation: landscape\n") + wide, many, {}, {}, {}},
    };
    // A refused layout has no pages. The others must stay on paper and, where the case says so,
    // keep the amount as one whole text item and cut the mono value with an ellipsis.
    for (const auto &c : cases) {
        const PrintLayout l = laidOut(c.tmpl, c.data);
        EXPECT_TRUE(l.refusal.startsWith(c.refused)) << c.what << ": " << l.refusal.toStdString();
        if (!c.refused.isEmpty()) {
            EXPECT_TRUE(l.pages.isEmpty()) << c.what;
            continue;
        }
        expectOnPaper(l, c.what);
        const QString text = allText(l);
        if (!c.whole.isEmpty()) {
            EXPECT_TRUE(text.split('\n').contains(c.whole)) << c.what;
        }
        if (!c.cut.isEmpty()) {
            // Exactly one text may begin with the first ten characters of the mono value and end
            // with the ellipsis, and the full 400 characters must appear nowhere.
            const QStringList cut = text.split('\n').filter(QRegularExpression(QStringLiteral("^%1.*…$").arg(c.cut)));
            EXPECT_EQ(cut.size(), 1) << c.what << ":\n" << text.toStdString();
            EXPECT_FALSE(text.contains(days)) << c.what;
        }
    }
    // The long word breaks inside itself and loses no letter.
    const PrintLayout l = laidOut(QStringLiteral("column: JMENO | Jméno | 20"), rows);
    // Pieces of the long word are picked out as substrings of it; joined in page order, they must
    // rebuild the whole word.
    QString joined;
    for (const auto &t : l.pages[0].texts) {
        if (word.contains(t.text))
            joined += t.text;
    }
    EXPECT_TRUE(joined.contains(word)) << joined.toStdString();
}

// Words numbered so their order and their count can be read back.
QString words(int count)
{
    // Four digits with leading zeros give every word the same shape, matched by the
    // slovo-plus-four-digits pattern below.
    QStringList w;
    for (int i = 1; i <= count; ++i)
        w << QStringLiteral("slovo%1").arg(i, 4, 10, QLatin1Char('0'));
    return w.join(QLatin1Char(' '));
}

TEST(TableLayoutTest, ARowTallerThanAPageGoesOnToTheNextPages)
{
    const QString text = words(1500);
    // Thirty rows of one class at 10.00 each; each case puts the 1500-word text in a different
    // place.
    ReportData data{{"TRIDA", "JMENO", "POZN", "KC"}, {}};
    for (int i = 0; i < 30; ++i)
        data.rows << QStringList{"5A", QStringLiteral("Strávník %1").arg(i), QString(), "10.00"};
    ReportData inMiddle = data;
    inMiddle.rows[12][2] = text;   // begins part way down a page
    ReportData atTop = data;
    atTop.rows[0][2] = text;
    ReportData heading = data;
    heading.rows[0][0] = text;   // the group's heading
    const QString table = QStringLiteral("title: Poznámky\ngroup: TRIDA\ncolumn: JMENO | Jméno | 20\ncolumn: POZN | Poznámka | 40\n"
                                         "column: KC | Částka | 10 | right | money\nsum: KC\n");
    const struct {
        const char *what;
        QString tmpl;
        ReportData data;
    } cases[] = {
        {"a cell of 1500 words part way down a page", table, inMiddle},
        {"a cell of 1500 words in the first row", table, atTop},
        {"a group heading of 1500 words", table, heading},
        {"a footer of 1500 words", table + QStringLiteral("footer: ") + text, data},
        {"a form line of 1500 words", QStringLiteral("form: JMENO | Jméno\nform: POZN | Poznámka"), inMiddle},
    };
    // Each layout must stay on paper, run past one page and number every page as Strana p/n. It
    // must also print every word exactly once and in order, and keep all thirty diners.
    for (const auto &c : cases) {
        const PrintLayout l = laidOut(c.tmpl, c.data);
        expectOnPaper(l, c.what);
        EXPECT_GT(l.pages.size(), 1) << c.what;
        QStringList seen;
        int diners = 0;
        for (int p = 0; p < l.pages.size(); ++p) {
            bool numbered = false;
            for (const auto &t : l.pages[p].texts) {
                // Only tokens of the numbered-word shape are kept, so names and amounts in the
                // same text item are ignored.
                seen << t.text.split(QLatin1Char(' ')).filter(QRegularExpression(QStringLiteral("^slovo\\d{4}$")));
                // The bool adds 1 for each text item that starts a diner's name.
                diners += t.text.startsWith(QStringLiteral("Strávník "));
                numbered |= t.text == QStringLiteral("Strana %1/%2").arg(p + 1).arg(l.pages.size());
            }
            EXPECT_TRUE(numbered) << c.what << ", page " << p + 1;
        }
        EXPECT_EQ(seen.join(QLatin1Char(' ')), text) << c.what << ": every word once, in order";
        EXPECT_EQ(diners, 30) << c.what;
    }
}

TEST(TableLayoutTest, ASumOutOfTheRangeOfAnAmountSaysSoAndTheOthersStayExact)
{
    ReportTemplate t = parseReportTemplate(
        QStringLiteral("group: TRIDA\ncolumn: JMENO | Jméno | 20\ncolumn: KC | Částka | 20 | right | money\nsum: KC"));
    // A thousand of these make 90 000 000 000 000 000,00, which still prints exactly; eleven
    // hundred make 99 000 000 000 000 000,00, which the sum reports as mimo rozsah.
    const QString top = QStringLiteral("90000000000000.00");   // the largest amount an amount field is read as
    // Class 6B adds 12.50 − 2.25 = 10.25 and must stay exact whatever happens to 5A; the grand
    // total adds that to 5A's sum, ending in 010,25, or is out of range as well.
    const struct {
        const char *what;
        int rows;
        QString sum, total;
    } cases[] = {
        {"1000 of the largest amounts", 1000, QStringLiteral("90\u00a0000\u00a0000\u00a0000\u00a0000\u00a0000,00"),
         QStringLiteral("90\u00a0000\u00a0000\u00a0000\u00a0000\u00a0010,25")},
        {"1100 of the largest amounts", 1100, QStringLiteral("mimo rozsah"), QStringLiteral("mimo rozsah")},
    };
    for (const auto &c : cases) {
        ReportData data{{"TRIDA", "JMENO", "KC"}, {}};
        for (int i = 0; i < c.rows; ++i)
            data.rows << QStringList{"5A", QStringLiteral("Strávník %1").arg(i), top};
        data.rows << QStringList{"6B", "Malá Eva", "12.50"} << QStringList{"6B", "Malý Jan", "-2.25"};
        QStringList sums;
        // tableRows gives the group subtotals and then the grand total as Sum rows; cell 1 is the
        // KC column, which follows JMENO.
        for (const TableRow &r : tableRows(t, data, {})) {
            if (r.kind == TableRow::Sum)
                sums << r.cells.value(1);
        }
        EXPECT_EQ(sums, QStringList({c.sum, QStringLiteral("10,25"), c.total})) << c.what;
    }
}

// The caption of a sum spans the columns before the first one summed; with the first column
// summed it stands above the sums, and no sum gives way to it.
TEST(TableLayoutTest, EverySummedColumnShowsItsSumWhereverItStands)
{
    // All three rows sum to 1955.50 and 40 days; class 5A alone sums to 1945.50.
    const ReportData data{{"TRIDA", "JMENO", "KC", "DNY"},
                          {{"5A", "Nováková Eva", "525.00", "20"}, {"5A", "Říha Tomáš", "1420.50", "19"}, {"6B", "Malá Eva", "10.00", "1"}}};
    // The cases put the summed column second, first, next to another summed column with its own
    // caption, and inside groups, where each Součet line comes before the next group's heading.
    const struct {
        const char *tmpl;
        const char *expected;
    } cases[] = {
        {"column: JMENO | Jméno | 20\ncolumn: KC | Částka | 10 | right | money\nsum: KC", "Celkem 1 955,50"},
        {"column: KC | Částka | 10 | right | money\ncolumn: JMENO | Jméno | 20\nsum: KC", "Celkem 1 955,50"},
        {"column: DNY | Dny | 4 | right | int\ncolumn: KC | Částka | 10 | right | money\nsum: KC, DNY\ntotal: Za školu",
         "Za školu 40 1 955,50"},
        {"group: TRIDA\ncolumn: KC | Částka | 10 | right | money\nsum: KC", "Součet 1 945,50 6B 10,00 Součet 10,00 Celkem 1 955,50"},
    };
    for (const auto &c : cases) {
        const PrintLayout l = laidOut(QString::fromUtf8(c.tmpl), data);
        // The thousands separators are no-break spaces; they are made plain so the expected
        // strings can match.
        const QString text = l.text().replace(QChar(0xA0), QLatin1Char(' '));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << c.tmpl << "\n" << text.toStdString();
    }
}

// A table too wide for the paper narrows its widest column, not the ones that already fit.
TEST(TableLayoutTest, ColumnsTakeTheirCharactersAndTheWidestOnesGiveWayFirst)
{
    ReportTemplate t = parseReportTemplate(QStringLiteral("column: A | A | 10\ncolumn: B | B | 10 | right | money"));
    QList<TableRow> rows(1);
    // Rows are given directly rather than built by tableRows: a 500-character value that has to
    // give way, and an amount already formatted.
    rows[0].cells = {QStringLiteral("x").repeated(500), QStringLiteral("1\u00a0234,50")};
    const QStringList parameters;
    TableLayout table(t, parameters, t.columns, rows, true, kPrinted);
    // The page layout has no margins, yet the columns are expected to fill 210 − 24 mm, so the
    // layout keeps its own 12 mm on each side; one dot of slack allows for rounding.
    const PrintLayout l = table.run(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    ASSERT_EQ(table.columnWidths().size(), 2);
    EXPECT_NEAR(table.columnWidths()[0] + table.columnWidths()[1], mmToDots(210 - 24), 1);
    // The amount's column keeps the room its value needs; the long text's column gives way.
    const QFontMetricsF fm = printMetrics(printFont(table.fontSize()));
    EXPECT_GE(table.columnWidths()[1], fm.horizontalAdvance(QStringLiteral("1\u00a0234,50")));
    EXPECT_GT(table.columnWidths()[0], table.columnWidths()[1]);
    expectOnPaper(l, "two columns");
}

}  // namespace
