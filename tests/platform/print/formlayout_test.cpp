// A pre-printed form's fields kept to their boxes: a smaller font down to a floor, then the
// text cut after a whole word.
#include "platform/print/formlayout.h"

#include "platform/print/printfont.h"
#include "platform/print/reporttemplate.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(FormLayoutTest, AFieldTooLongForItsBoxShrinksThenIsCutAtAWord)
{
    const struct {
        const char *text;
        double size, widthMm;
        const char *expected;   // nullptr: the whole text, in a smaller font
        bool sameSize;
    } cases[] = {
        {"Louňovice", 8, 39, "Louňovice", true},
        {"NOVÉ MĚSTO NA MORAVĚ-ŘEČICE", 8, 200, "NOVÉ MĚSTO NA MORAVĚ-ŘEČICE", true},
        {"Brandýs nad Labem-Stará Bolesl", 8, 45, nullptr, false},
        {"NOVÉ MĚSTO NA MORAVĚ-ŘEČICE", 8, 12, "NOVÉ", false},
        {"NOVÉ MĚSTO NA MORAVĚ-ŘEČICE", 8, 25, "NOVÉ MĚSTO NA", false},
        {"Brandýs nad Labem-Stará Boleslav", 8, 24, "Brandýs nad Labem-", false},
        {"Šťastná-Procházková Maximilián", 10, 30, "Šťastná-Procházková", false},
        // one word wider than the box: cut inside it
        {"Jedenadvacetimilionovýstravník", 8, 15, "", false},
        // a font already below the floor stays as it is
        {"Louňovice a okolí", 5, 9.5, "Louňovice", true},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const double width = mmToDots(c.widthMm);
        const FittedField f = fitField(text, c.size, false, width);
        const std::string what = std::string(c.text) + " in " + std::to_string(c.widthMm) + " mm";
        EXPECT_LE(printMetrics(printFont(f.size)).horizontalAdvance(f.text), width) << what;
        EXPECT_LE(f.size, c.size) << what;
        EXPECT_GE(f.size, std::min(c.size, FittedField::kFieldFloor)) << what;
        if (c.sameSize)
            EXPECT_EQ(f.size, c.size) << what;
        else
            EXPECT_LT(f.size, c.size) << what;
        if (!c.expected)
            EXPECT_EQ(f.text, text) << what;
        else if (*c.expected)
            EXPECT_EQ(f.text, QString::fromUtf8(c.expected)) << what;
        else
            EXPECT_TRUE(!f.text.isEmpty() && text.startsWith(f.text) && f.text != text) << what << ": " << f.text.toStdString();
    }
}

// A field without a width is as long as its text, up to the paper's edge.
TEST(FormLayoutTest, AFieldWithoutAWidthStopsAtThePapersEdge)
{
    const ReportTemplate t = parseReportTemplate(
        QStringLiteral("page: 100 x 50\noffset: 3 | 0\nfield: A | 60 | 10 | 10\nfield: B | 5 | 20 | 10 | 0 | right"));
    const ReportData data{{"A", "B"}, {{"Základní škola a mateřská škola", "Lipová"}}};
    const PrintLayout l = layoutForms(t, data, {});
    ASSERT_EQ(l.pages.size(), 1);
    ASSERT_EQ(l.pages[0].texts.size(), 2);
    const auto &a = l.pages[0].texts[0];
    EXPECT_EQ(a.rect.left(), mmToDots(63));
    EXPECT_LE(a.rect.left() + printMetrics(a.font).horizontalAdvance(a.text), mmToDots(100));
    EXPECT_TRUE(a.text.startsWith(QStringLiteral("Základní"))) << a.text.toStdString();
    const auto &b = l.pages[0].texts[1];
    EXPECT_EQ(b.text, QStringLiteral("Lipová"));
    EXPECT_EQ(b.font.pointSizeF(), 10);
    EXPECT_EQ(b.rect.left(), mmToDots(8));
}

}  // namespace
