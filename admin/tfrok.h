#pragma once

#include "platform/widgets/dotaz.h"

#include "common/formular.h"

#include <memory>

class QComboBox;

namespace common {
struct ProgramContext;
}
namespace db {
class Query;
}

// "Školní rok": the school year the program works in. A year is taken only when the school
// database has its calendar row; the choice goes to [TFrok] of the settings file.
class TFrok : public common::Formular {
    Q_OBJECT
public:
    explicit TFrok(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFrok() override;

    QComboBox *suiComboBox1 = nullptr;
    platform::Dotaz dotaz{QStringLiteral("Pozor")};

    void suiButton1Click();   // "Vyber"

protected:
    void FormShow() override;

private:

    common::ProgramContext &m_ctx;
    std::unique_ptr<db::Query> m_query;   // ZQuery2
};
