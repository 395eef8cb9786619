#pragma once

#include "platform/report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace platform {

// A print template (".pts"): a text file of "key: value" lines, "#" starting a comment.
//   title: Vyúčtování stravného %1          (repeatable; %1.. are the print's parameters)
//   orientation: landscape                   (default portrait)
//   group: TRIDA | Třída {TRIDA}             (a heading and sums whenever TRIDA changes)
//   column: JMENO | Jméno | 40 | left | text (field, heading, width in characters,
//                                            left/right/center, text/money/int/date/mono;
//                                            mono: text whose characters line up with the
//                                            heading's, such as one character per day)
//   sum: KC                                  (columns summed per group and in total)
//   total: Celkem                            (caption of the total line)
//   footer: %4                               (repeatable, after the table)
//   form: JMENO | Jméno                      (a form layout instead of a table: one block of
//                                            "caption: value" lines per row)
// {FIELD} in a group heading is that field of the group's first row (the group's value for the
// group field); %n in title and footer lines and in column headings is the n-th parameter. Field
// names match without regard to case.
struct ReportTemplate {
    enum class Align { Left, Right, Center };
    enum class Format { Text, Money, Integer, Date, Mono };
    struct Column {
        QString field;
        QString heading;
        int width = 10;
        Align align = Align::Left;
        Format format = Format::Text;
    };
    struct FormLine {
        QString field;
        QString caption;
    };

    QStringList titles;
    bool landscape = false;
    QString groupField;
    QString groupHeading;
    QList<Column> columns;
    QStringList sums;
    QString totalCaption = QStringLiteral("Celkem");
    QStringList footers;
    QList<FormLine> form;

    // Throws std::invalid_argument naming the line that cannot be read.
    static ReportTemplate parse(const QString &text);
};

// The page: parameters put in, values formatted, groups and sums computed in hellers.
QString renderReportHtml(const ReportTemplate &t, const ReportData &data, const QStringList &parameters);

// The template of that name: the program folder's file when there is one, else the one
// that comes with the program; nullopt when neither exists.
std::optional<QString> reportTemplateText(const QString &name, const QString &programFolderPath);

}  // namespace platform
