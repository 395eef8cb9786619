// The template reader reads; what the fonts decide (a field on its page, a number in its box,
// titles leaving room for the table) the layout measures, and the two together name every
// problem in the order of the template's lines.

#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"

#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

namespace {

QStringList messages(const QList<TemplateProblem> &problems)
{
    QStringList out;
    for (const TemplateProblem &p : problems)
        out << p.message;
    return out;
}

// Each problem begins as its expected beginning does.
void expectBeginnings(const QStringList &problems, const QStringList &beginnings, const char *what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(problems.size(), beginnings.size()) << problems.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < problems.size(); ++i)
        EXPECT_TRUE(problems[i].startsWith(QStringLiteral("Šablona sestavy, ") + beginnings[i])) << problems[i].toStdString();
}

TEST(TemplateFit, TheReaderMeasuresNothingAndTheLayoutsProblemsJoinTheReadersByLine)
{
    const QString titles = QStringLiteral("title: Nadpis\n").repeated(60);
    const struct {
        const char *what;
        QString text;
        QStringList read;   // the reader's problems' beginnings
        QStringList all;    // with the layout's, in line order
    } cases[] = {
        {"a field past the page's foot", QStringLiteral("page: 210 x 99\nfield: KC | 10 | 96 | 11"), {},
         {QStringLiteral("řádek 2: pole leží mimo stránku")}},
        {"narrow fields around a line that does not read",
         QStringLiteral("page: 210 x 99\nfield: KC | 10 | 10 | 12 | 9 | right | money\norientation: lanscape\n"
                        "field: D | 205 | 10 | 10 | 0 | left | date"),
         {QStringLiteral("řádek 3: neznámá orientace")},
         {QStringLiteral("řádek 2: pole je úzké"), QStringLiteral("řádek 3: neznámá orientace"), QStringLiteral("řádek 4: pole je úzké")}},
        {"titles filling the page", titles + QStringLiteral("column: JMENO | Jméno | 20"), {},
         {QStringLiteral("řádek 32: Nadpisy sestavy")}},
        {"a field without its page", QStringLiteral("field: KC | 10 | 500"), {QStringLiteral("řádek 1: pole se umisťuje na stránku")},
         {QStringLiteral("řádek 1: pole se umisťuje na stránku")}},
        {"a template that fits", QStringLiteral("page: 210 x 99\nfield: KC | 10 | 10 | 11 | 40 | right | money"), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectBeginnings(messages(readReportTemplate(c.text).problems), c.read, "read");
        const QStringList all = reportTemplateProblems(c.text);
        expectBeginnings(all, c.all, "read and measured");
        if (all.isEmpty()) {
            EXPECT_NO_THROW(parseReportTemplate(c.text));
            continue;
        }
        try {
            parseReportTemplate(c.text);
            ADD_FAILURE() << "not refused";
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), all.first());
        }
    }
}

}  // namespace
