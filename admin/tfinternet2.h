#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace common {
class DateEdit;
struct ProgramContext;
}
namespace db {
class Query;
}

// "Nastavení internetu": the school's row of the online table skola: the three exchange times,
// the daily service window and an outage.
class TFinternet2 : public QDialog {
    Q_OBJECT
public:
    explicit TFinternet2(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFinternet2() override;

    // Reads the row into the controls; throws on a database failure (the dialog is then not
    // shown).
    void FormShow();
    void suiButton2Click();   // "Zapsat"

    QLineEdit *suiEdit1 = nullptr;    // POSLZMENA
    QLineEdit *suiEdit2 = nullptr;    // PRECTENO
    QLineEdit *suiEdit3 = nullptr;    // ZAPSANO
    QLineEdit *MaskEdit1 = nullptr;   // STOP_OD
    QLineEdit *MaskEdit2 = nullptr;   // STOP_DO
    QCheckBox *suiCheckBox1 = nullptr;   // "výluka "
    common::DateEdit *DateEdit1 = nullptr;   // VYLUKA_OD
    common::DateEdit *DateEdit2 = nullptr;   // VYLUKA_DO

private:
    db::Query &ZQuery2();
    void ulozText();

    common::ProgramContext &m_ctx;
    std::unique_ptr<db::Query> m_query;
};

namespace admin {

// "Nastavení" of the online exchange: the settings dialog owned by owner, shown only when the
// row could be read.
void nastaveniInternetu(common::ProgramContext &ctx, QWidget *owner);

// A service time as the time edit holds it ("7:30", " 7:30" or "07:30"; blanks where nothing
// was typed) in the stored form "07:30"; an empty edit gives "  :  ". nullopt for a half-typed
// or impossible time.
std::optional<QString> casServisu(const QString &text);

}  // namespace admin
