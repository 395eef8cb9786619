#pragma once

#include "platform/base/reportdata.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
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
// the offset at most 50 mm either way, and a field needs its page. What the fonts decide (a field
// kept on its page with its text, numbers never cut, titles leaving room for the table) is the
// layout's to measure (templateFitProblems, reportlayout.h).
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
};

// A line of a template that cannot be read or printed, and the message naming it.
struct TemplateProblem {
    int line = 0;
    QString message;   // "Šablona sestavy, řádek 4: ..."

    static TemplateProblem at(int line, const QString &text);
};
// Problems in the order of their lines; those of one line keep their order.
void sortByLine(QList<TemplateProblem> &problems);

// A template as read: what of it reads, and every line that does not, in line order.
struct ReportTemplateReading {
    ReportTemplate parsed;
    QList<TemplateProblem> problems;
};
// Reads the template's lines; a line that cannot be read is noted and the rest read on.
ReportTemplateReading readReportTemplate(const QString &text);

// An amount, a count, a date or a date and time: values a print never cuts.
bool isNumberFormat(ReportTemplate::Format format);
// A value read as a number whatever its column: one word holding a digit (an amount, a date, a
// symbol, an account, a house number "56b"), or words of digits and signs without a letter
// ("123 45", "12 - 3").
bool isFigure(const QString &value);
// The figures among a text's words, each printed whole on one line: a word holding a digit
// ("1234/56b"), and words of digits without letters one after another as one ("123 45").
QStringList figurePieces(const QString &text);
// Every figure of text stands whole on one of the lines.
bool figuresKept(const QString &text, const QStringList &lines);

// A value as the print shows it: money with a decimal comma, integers whole, dates d.M.yyyy.
QString formattedValue(const QString &value, ReportTemplate::Format format);

// Text with %n put in from the parameters.
QString withParameters(const QString &text, const QStringList &parameters);

// Index of a field of the rows, without regard to case; -1 when there is none.
int reportFieldIndex(const ReportData &data, const QString &field);

// A group heading: {FIELD} marks filled from the group's first row.
QString reportGroupHeading(const QString &pattern, const ReportData &data, const QStringList &row);

// Notes on the fields the template reads that the rows do not have ("řádek 4: ...").
QStringList reportUnknownFields(const ReportTemplate &t, const ReportData &data);

// The print's own title: its first title line with the parameters in.
QString reportTitle(const ReportTemplate &t, const QStringList &parameters);

// A template file's text; nullopt when it cannot be opened.
std::optional<QString> readReportTemplateFile(const QString &path);
// Where the template of that name that comes with the program is kept.
QString shippedReportTemplatePath(const QString &name);
// The template of that name: the program folder's file when there is one, else the one
// that comes with the program; nullopt when neither exists.
std::optional<QString> reportTemplateText(const QString &name, const QString &programFolderPath);
// Template files read since the program started (a print reads its template once).
int reportTemplateReads();

// The template a print goes by (TSestava::chooseTemplate): parsed when there is one that reads
// and fits; else problem says why. warning: the school's own copy gave way, and why.
struct ReportTemplateChoice {
    std::optional<ReportTemplate> parsed;
    QString problem;
    QString warning;
};

// A field that holds a password ("heslo", "password"): no print shows it.
bool isPasswordField(const QString &field);
// The rows without their password fields.
ReportData withoutPasswords(const ReportData &data);

}  // namespace platform
