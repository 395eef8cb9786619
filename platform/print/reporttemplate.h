#pragma once

#include "platform/print/report.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>

namespace platform {

// A print template (".pts"): a text file of "key: value" lines, "#" starting a comment.
//   title: Vyúčtování stravného %1          (repeatable; %1.. are the print's parameters)
//   orientation: landscape                   (default portrait)
//   group: TRIDA | Třída {TRIDA}             (a heading and sums whenever TRIDA changes)
//   column: JMENO | Jméno | 40 | left | text (field, heading, width in characters,
//                                            left/right/center, text/money/int/date/datetime/mono;
//                                            datetime: text holding a date and time, written
//                                            d.M.yyyy whether stored so or as yyyy-MM-dd;
//                                            mono: text whose characters line up with the
//                                            heading's, such as one character per day)
//   column: - | Podpis | 14                  (field "-": a column left empty on purpose, such as
//                                            one to sign in; no field is read for it)
//   sum: KC                                  (columns summed per group and in total)
//   total: Celkem                            (caption of the total line)
//   footer: %4                               (repeatable, after the table)
//   form: JMENO | Jméno                      (a form layout instead of a table: one block of
//                                            "caption: value" lines per row)
//   page: 210 x 99                           (a pre-printed form of that size in millimetres:
//                                            one page per row, the fields placed on it)
//   field: KC | 150 | 20 | 11 | 40 | right | money
//                                            (a field, or %n a parameter, at x/y millimetres from
//                                            the page's top left corner, the top of its text;
//                                            font size in points, width in millimetres (0: as
//                                            long as it is), alignment and format as a column's)
//   offset: 2.5 | -1                         (millimetres added to every field's x and y: what
//                                            a printer needs to hit the form)
// A table is laid out by the font's metrics (tablelayout.h): a column of width n holds n
// characters, the table fills the page's width and never runs past it, and every page carries
// the titles, the date printed and "Strana n/m". A form's fields keep to their boxes
// (formlayout.h). A "sum:" needs the "column:" lines it sums. A page measures 20 to 1000 mm a side,
// the offset at most 50 mm either way; each field, moved by the offset, keeps its text's height on
// the page, and one of an amount, a count or a date holds the widest such value (99 999,99, 9999,
// 30.12.2026) at least in the smallest font, as does a text field of a variable symbol (VS,
// 9999999999), a postcode (PSC, 123 45) or an account (UCET, 000019-2000145399/0800): numbers are
// never cut. The titles, wrapped as the print wraps them, leave at least half of an A4 page to
// the table.
// {FIELD} in a group heading is that field of the group's first row (the group's value for the
// group field); %n in title and footer lines and in column headings is the n-th parameter. Field
// names match without regard to case.
struct ReportTemplate {
    enum class Align { Left, Right, Center };
    enum class Format { Text, Money, Integer, Date, DateTime, Mono };
    struct Column {
        QString field;
        QString heading;
        int width = 10;
        Align align = Align::Left;
        Format format = Format::Text;
        int line = 0;   // of the template
    };
    struct FormLine {
        QString field;
        QString caption;
    };
    struct Field {
        QString source;   // a field name, or "%n" for the n-th parameter
        double x = 0;     // millimetres
        double y = 0;
        double size = 10;   // points
        double width = 0;   // millimetres; 0: no limit
        Align align = Align::Left;
        Format format = Format::Text;
        int line = 0;   // of the template
    };

    QStringList titles;
    QList<int> titleLines;   // each title's line
    bool landscape = false;
    QString groupField;
    QString groupHeading;
    QList<Column> columns;
    QStringList sums;
    QString totalCaption = QStringLiteral("Celkem");
    QStringList footers;
    QList<FormLine> form;
    QSizeF pageMm;      // empty: A4
    QPointF offsetMm;
    QList<Field> fields;
    // Every field the template reads, with its line.
    QList<std::pair<int, QString>> fieldsRead;

    bool positioned() const { return !pageMm.isEmpty(); }

    // Throws std::invalid_argument naming the first line that cannot be read.
    static ReportTemplate parse(const QString &text);
    // Every line that cannot be read, a message each ("Šablona sestavy, řádek 4: ..."), in one
    // reading; empty when the template reads.
    static QStringList problems(const QString &text);
};

// An amount, a count, a date or a date and time: values a print never cuts.
bool isNumberFormat(ReportTemplate::Format format);
// A value read as a number whatever its column: digits with the signs and separators of an
// amount, a date, a time or a symbol (variable symbol, account), and no letter.
bool isFigure(const QString &value);

// A value as the print shows it: money with a decimal comma, integers whole, dates d.M.yyyy.
QString formattedValue(const QString &value, ReportTemplate::Format format);

// Text with %n put in from the parameters.
QString withParameters(const QString &text, const QStringList &parameters);

// Index of a field of the rows, without regard to case; -1 when there is none.
int reportFieldIndex(const ReportData &data, const QString &field);

// A group heading: {FIELD} marks filled from the group's first row.
QString reportGroupHeading(const QString &pattern, const ReportData &data, const QStringList &row);

// Text fields of a form too narrow for the widest figure of the kind they hold in this print (a
// parameter's value, the rows' values: an account, a symbol, a postcode), one problem a line
// ("Šablona sestavy, řádek 4: ..."); those judged by their names already are not repeated.
QStringList reportNarrowFields(const ReportTemplate &t, const ReportData &data, const QStringList &parameters);

// Notes on the fields the template reads that the rows do not have ("řádek 4: ...").
QStringList reportUnknownFields(const ReportTemplate &t, const ReportData &data);

// The print's own title: its first title line with the parameters in.
QString reportTitle(const ReportTemplate &t, const QStringList &parameters);

// The template of that name: the program folder's file when there is one, else the one
// that comes with the program; nullopt when neither exists.
std::optional<QString> reportTemplateText(const QString &name, const QString &programFolderPath);

// The template a print goes by. A school's own copy in the program folder comes first; one that
// cannot be read gives way to the template that comes with the program, with a warning naming
// the copy and its lines. Without a template that reads, parsed is empty and problem says why.
struct ReportTemplateChoice {
    std::optional<ReportTemplate> parsed;
    QString problem;
    QString warning;
};
ReportTemplateChoice chooseReportTemplate(const QString &name, const QString &programFolderPath);
// Template files read since the program started (a print reads its template once).
int reportTemplateReads();

// A field that holds a password ("heslo", "password"): no print shows it.
bool isPasswordField(const QString &field);
// The rows without their password fields.
ReportData withoutPasswords(const ReportData &data);

}  // namespace platform
