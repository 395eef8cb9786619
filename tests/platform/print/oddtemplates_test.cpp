// Templates a school may type or save that are odd but possible: each is refused by its parse
// with its line named, or laid out with any rows, none or groups, never a crash.
#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform;

TEST(OddTemplatesTest, AnOddTemplateIsRefusedByItsLineOrLaidOut)
{
    const struct {
        const char *text;
        const char *refusal;   // nullptr: laid out
    } cases[] = {
        {"sum: KC", "řádek 1: součet sčítá sloupce"},
        {"title: Součty\ngroup: TRIDA\nsum: KC\ntotal: Celkem", "řádek 3: součet sčítá sloupce"},
        {"title: Součty\nsum: KC\nform: JMENO | Jméno", "řádek 2: součet sčítá sloupce"},
        {"sum: KC\ncolumn: KC | Částka | 10 | right | money", nullptr},
        {"column: KC | Částka | 10 | right | money\nsum: KC", nullptr},
        {"group: TRIDA\ncolumn: KC | Částka | 10 | right | money\nsum: KC, NIC\nfooter: konec",
         "řádek 3: součet sčítá sloupec: pole \"NIC\""},
        {"column: JMENO | Jméno | 10\nsum: NIC", "řádek 2: součet sčítá sloupec: pole \"NIC\""},
        {"title: jen nadpis", nullptr},
        {"group: TRIDA\nfooter: jen skupiny", nullptr},
        {"", nullptr},
        {"form: JMENO | Jméno", nullptr},
        {"page: 210 x 99\nfield: JMENO | 10 | 10", nullptr},
        {"page: 210 x 99", nullptr},
        {"page: nan x 99", "řádek 1: šířka musí být číslo"},
        {"page: 210 x inf", "řádek 1: výška musí být číslo"},
        {"page: -inf x 99", "řádek 1: šířka musí být číslo"},
        {"page: 210 x 99\nfield: JMENO | 10 | 10 | nan", "řádek 2: velikost písma musí být číslo"},
        {"page: 210 x 99\nfield: JMENO | 10 | 10 | inf", "řádek 2: velikost písma musí být číslo"},
        {"page: 210 x 99\nfield: JMENO | 10 | 10 | 10 | infinity", "řádek 2: šířka musí být číslo"},
        {"page: 210 x 99\nfield: JMENO | nan | 10", "řádek 2: x musí být číslo"},
        {"page: 210 x 99\noffset: NaN | 0\nfield: JMENO | 10 | 10", "řádek 2: x musí být číslo"},
    };
    // The same three fields with no rows and with three rows in groups 5A and 6B, so each accepted
    // template is laid out both empty and with its groups.
    const ReportData none{{"TRIDA", "JMENO", "KC"}, {}};
    const ReportData rows{{"TRIDA", "JMENO", "KC"}, {{"5A", "Nováková Eva", "525.00"}, {"5A", "Říha Tomáš", "20.00"},
                                                     {"6B", "Šťastná Žaneta", "0.00"}}};
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.refusal) {
            try {
                parseReportTemplate(text);
                // Reached only when the parse returns normally, which counts as a failure for a
                // case that must be refused.
                ADD_FAILURE() << c.text << ": not refused";
            } catch (const std::invalid_argument &e) {
                // Only a substring is compared, so the message may say more around the line number
                // and the reason.
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.refusal))) << c.text << ": " << e.what();
            }
            continue;
        }
        ReportTemplate t;
        // The parse must not throw for a case without a refusal; the layouts below then run on
        // what it returned.
        ASSERT_NO_THROW(t = parseReportTemplate(text)) << c.text;
        for (const ReportData *data : {&none, &rows}) {
            // A fixed date keeps the layouts independent of today.
            const PrintLayout l = layoutReport(t, *data, {}, QDate(2026, 12, 12));
            // A form prints a page per row; a table at least its one page.
            if (t.positioned())
                EXPECT_EQ(l.pages.size(), data->rows.size()) << c.text;
            else
                EXPECT_GE(l.pages.size(), 1) << c.text;
            // Paper size in millimetres, converted with mmToDots before it is compared with the
            // text positions.
            const QRectF paper = l.page.fullRect(QPageLayout::Millimeter);
            for (const auto &page : l.pages) {
                for (const auto &item : page.texts) {
                    // A nan or inf that got past the parser would show up here as a non-finite
                    // position.
                    EXPECT_TRUE(std::isfinite(item.rect.left()) && std::isfinite(item.rect.top())) << c.text;
                    EXPECT_LE(item.rect.left(), mmToDots(paper.width())) << c.text;
                }
            }
        }
    }
}

}  // namespace
