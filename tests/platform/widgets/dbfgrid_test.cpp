// What the clerk reads in a DBF grid: amounts with a decimal comma on the right, titles in words.
#include "platform/widgets/dbfmodel.h"

#include "dbfmodel_fixture.h"
#include "tests/support/modelcheck.h"

namespace {

// Numbers right-aligned, texts and dates as the style has them; titles given by field name,
// the others keep the field name.
TEST_F(DbfModelTest, NumbersAlignRightAndTitlesAreTheOnesGiven)
{
    platform::DbfTableModel model(table);
    testsupport::ModelCheck check(&model);
    const struct {
        int column;
        bool right;
        const char *title;
    } cases[] = {{0, true, "ID"}, {1, false, "Jméno"}, {2, true, "Kč"}, {3, false, "DATUM"}, {4, false, "Variabilní symbol"}};
    model.setTitles({{QStringLiteral("JMENO"), QStringLiteral("Jméno")},
                     {QStringLiteral("KC"), QStringLiteral("Kč")},
                     {QStringLiteral("VS"), QStringLiteral("Variabilní symbol")}});
    for (const auto &c : cases) {
        const QVariant align = model.data(model.index(0, c.column), Qt::TextAlignmentRole);
        EXPECT_EQ(align.isValid() && (align.toInt() & Qt::AlignRight), c.right) << c.column;
        EXPECT_EQ(model.headerData(c.column, Qt::Horizontal).toString(), QString::fromUtf8(c.title)) << c.column;
    }
    EXPECT_EQ(model.fieldName(1), QStringLiteral("JMENO"));
    // What the grid shows, typed back, stores the same number.
    EXPECT_TRUE(model.setData(model.index(0, 2), model.data(model.index(0, 2), Qt::EditRole)));
    table.SetRecNo(1);
    EXPECT_EQ(table.FieldByName("KC").AsString(), "12.50");
}

}  // namespace
