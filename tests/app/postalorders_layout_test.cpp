// The postal orders' fields stay in their boxes whatever the diner's name and town, on each of
// the three printer layouts, and an empty run prints no form.
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "platform/print/reportlayout.h"
#include "tests/app/pdfwords.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::ReportTemplate;
using platform::parseReportTemplate;

// 72 / 25.4 ≈ 2.835 points per millimetre converts pdftotext coordinates into the templates'
// millimetres.
constexpr double kPtPerMm = 72.0 / 25.4;
const char *const kLayouts[] = {"tisl.pts", "tisl2.pts", "tisl3.pts"};

// The school's lines, handed over as report parameters. Template fields whose source starts with
// '%' take them by position.
const QStringList kSchool = {"Základní škola a mateřská škola Nové Město na Moravě-Řečice", "Vrchlického 12",
                             "592 31 Nové Město na Moravě", "19-2000145399/0800"};

// Every word of the PDF inside the box of the field it belongs to: the field with the nearest
// top left corner up and to the left of the word.
TEST(PostalOrdersLayoutTest, TheLongestNamesAndTownsStayInTheirBoxes)
{
    QTemporaryDir folder;
    platform::setProgramDir(folder.path());
    // Each diner fills the columns in a different way: mixed case, all capitals, and wide letters
    // that take the most room.
    const struct {
        const char *name, *street, *town;
    } diners[] = {
        {"Šťastná-Procházková Maximilián", "Nábřeží Kapitána Jaroše 1234/5", "NOVÉ MĚSTO NA MORAVĚ-ŘEČICE"},
        {"ŠŤASTNÁ-PROCHÁZKOVÁ MAXIMILIÁN", "NÁBŘEŽÍ KAPITÁNA JAROŠE 1234/5", "BRANDÝS NAD LABEM-STARÁ BOLESL"},
        {"Wolfgangová-Wüstenrotová Waltr", "Wwwwwwwwwwwwwwwwwwwwwwwwwwwwww", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    };
    for (const char *layout : kLayouts) {
        SCOPED_TRACE(layout);
        // Parsed once per layout to know each field's box; the dereference needs the template text
        // to be found.
        const ReportTemplate t = parseReportTemplate(*platform::reportTemplateText(QString::fromLatin1(layout), QString()));
        for (const auto &d : diners) {
            SCOPED_TRACE(d.town);
            platform::TSestava report;
            report.setTemplateName(QString::fromLatin1(layout));
            report.Parametry = kSchool;
            report.setData({{"JMENO", "ULICE", "MESTO", "PSC", "VS", "KC", "SLOVY"},
                            {{QString::fromUtf8(d.name), QString::fromUtf8(d.street), QString::fromUtf8(d.town), "59231",
                              "261210507", "99999.99", "devadesátdevěttisícdevětsetdevadesátdevět"}}});
            const QString pdf = folder.filePath(QStringLiteral("slozenky.pdf"));
            ASSERT_TRUE(report.renderPdf(pdf));
            const PdfPages pages = readPdf(pdf);
            ASSERT_EQ(pages.size(), 1);
            for (const PdfWord &w : pages[0].words) {
                const QPointF at(w.box.left() / kPtPerMm, w.box.top() / kPtPerMm);
                const ReportTemplate::Field *box = nullptr;
                double nearest = 1e9;
                // A field qualifies when the word begins at most 0.5 mm left of and 1.5 mm above
                // its corner, and the smallest dx + dy wins. A word at (62, 40) with corners at
                // (60, 39) and (20, 39) gives sums 3 and 43, so the first field is chosen.
                for (const auto &f : t.fields) {
                    const QPointF corner(f.x + t.offsetMm.x(), f.y + t.offsetMm.y());
                    const QPointF d = at - corner;
                    if (d.x() > -0.5 && d.y() > -1.5 && d.x() + d.y() < nearest) {
                        nearest = d.x() + d.y();
                        box = &f;
                    }
                }
                ASSERT_NE(box, nullptr) << w.text.toStdString();
                const double right = box->x + t.offsetMm.x() + box->width;
                // The word's right edge may pass the box's right edge, x + offset + width, by no
                // more than 0.3 mm.
                EXPECT_LE(w.box.right() / kPtPerMm, right + 0.3)
                    << "\"" << w.text.toStdString() << "\" of " << box->source.toStdString() << " ends at "
                    << w.box.right() / kPtPerMm << " mm, its box at " << right << " mm";
            }
            // The name and the town begin as written, on the stub and on the order.
            for (const char *value : {d.name, d.town}) {
                // The first five letters of the first word, such as "Šťast" for the first diner,
                // must begin exactly two words: one on the stub and one on the order. startsWith
                // is case-sensitive, so the school's "Nové" in mixed case does not count against
                // "NOVÉ".
                const QString start = QString::fromUtf8(value).section(QLatin1Char(' '), 0, 0).left(5);
                EXPECT_EQ(std::count_if(pages[0].words.begin(), pages[0].words.end(),
                                        [&](const PdfWord &w) { return w.text.startsWith(start); }),
                          2)
                    << value;
            }
        }
    }
    // Clears the program directory so later tests do not load templates from this folder.
    platform::setProgramDir({});
}

TEST(PostalOrdersLayoutTest, AnEmptyRunSaysThereIsNothingToPrint)
{
    for (const char *layout : kLayouts) {
        platform::TSestava report;
        report.setTemplateName(QString::fromLatin1(layout));
        report.Parametry = kSchool;
        // Column names with no rows: Preview must raise the "Není co tisknout." box, which
        // pending() == 0 confirms, and must open no dialog.
        report.setData({{"JMENO", "MESTO", "KC"}, {}});
        platform::ScriptedAnswers answers;
        answers.expect(QStringLiteral("Není co tisknout."));
        // An empty callback still records every dialog shown, which is what the check after
        // Preview relies on.
        platform::ModalDriver driver([](QDialog &) {});
        report.Preview();
        EXPECT_EQ(answers.pending(), 0) << layout;
        EXPECT_TRUE(driver.shown().isEmpty()) << layout << ": no preview opens";
    }
}

}  // namespace
