#include "platform/reporttemplate.h"

#include "platform/money.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

QStringList parts(const QString &value)
{
    QStringList p = value.split(QLatin1Char('|'));
    for (QString &s : p)
        s = s.trimmed();
    return p;
}

[[noreturn]] void bad(int line, const QString &text)
{
    throw std::invalid_argument(QStringLiteral("Šablona sestavy, řádek %1: %2").arg(line).arg(text).toStdString());
}

QString withParameters(const QString &text, const QStringList &parameters)
{
    static const QRegularExpression mark(QStringLiteral("%(\\d+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = mark.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += parameters.value(m.captured(1).toInt() - 1);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

QString formatted(const QString &value, ReportTemplate::Format format)
{
    switch (format) {
    case ReportTemplate::Format::Money:
        if (const auto m = Money::parse(value))
            return m->toDisplay();
        return value;
    case ReportTemplate::Format::Integer:
        if (const auto m = Money::parse(value))
            return QString::number(m->hellers() / 100);
        return value;
    case ReportTemplate::Format::Date: {
        const QDate d = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(QStringLiteral("d.M.yyyy")) : value;
    }
    case ReportTemplate::Format::Text:
    case ReportTemplate::Format::Mono:
        break;
    }
    return value;
}

QString alignAttr(ReportTemplate::Align a)
{
    switch (a) {
    case ReportTemplate::Align::Right:
        return QStringLiteral(" align=\"right\"");
    case ReportTemplate::Align::Center:
        return QStringLiteral(" align=\"center\"");
    case ReportTemplate::Align::Left:
        break;
    }
    return {};
}

// A cell's text as HTML; a mono column's in a fixed-width font.
QString cellHtml(const QString &text, ReportTemplate::Format format)
{
    if (format == ReportTemplate::Format::Mono)
        return QStringLiteral("<span style=\"font-family: 'DejaVu Sans Mono'\">%1</span>").arg(text.toHtmlEscaped());
    return text.toHtmlEscaped();
}

int fieldIndex(const ReportData &data, const QString &field)
{
    for (int i = 0; i < data.fieldNames.size(); ++i) {
        if (data.fieldNames[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// {FIELD} marks of a group heading filled from the group's first row.
QString groupHeading(const QString &pattern, const ReportData &data, const QStringList &row)
{
    static const QRegularExpression mark(QStringLiteral("\\{(\\w+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = mark.globalMatch(pattern); it.hasNext();) {
        const auto m = it.next();
        const int i = fieldIndex(data, m.captured(1));
        out += pattern.mid(last, m.capturedStart() - last);
        out += i < 0 ? m.captured(0) : row.value(i);
        last = m.capturedEnd();
    }
    return out + pattern.mid(last);
}

}  // namespace

ReportTemplate ReportTemplate::parse(const QString &text)
{
    ReportTemplate t;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            bad(n + 1, QStringLiteral("chybí \"klíč: hodnota\"."));
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        const QStringList p = parts(value);
        if (key == QLatin1String("title")) {
            t.titles << value;
        } else if (key == QLatin1String("orientation")) {
            t.landscape = value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
        } else if (key == QLatin1String("group")) {
            t.groupField = p.value(0);
            t.groupHeading = p.size() > 1 ? p[1] : QStringLiteral("{%1}").arg(p.value(0));
        } else if (key == QLatin1String("column")) {
            Column c;
            c.field = p.value(0);
            c.heading = p.value(1, c.field);
            bool ok = true;
            if (p.size() > 2)
                c.width = p[2].toInt(&ok);
            if (!ok || c.width <= 0 || c.field.isEmpty())
                bad(n + 1, QStringLiteral("sloupec potřebuje pole a kladnou šířku."));
            const QString align = p.value(3).toLower();
            c.align = align == QLatin1String("right") ? Align::Right : align == QLatin1String("center") ? Align::Center : Align::Left;
            const QString format = p.value(4).toLower();
            if (format == QLatin1String("money"))
                c.format = Format::Money;
            else if (format == QLatin1String("int"))
                c.format = Format::Integer;
            else if (format == QLatin1String("date"))
                c.format = Format::Date;
            else if (format == QLatin1String("mono"))
                c.format = Format::Mono;
            else if (!format.isEmpty() && format != QLatin1String("text"))
                bad(n + 1, QStringLiteral("neznámý formát \"%1\".").arg(format));
            t.columns << c;
        } else if (key == QLatin1String("sum")) {
            for (const QString &f : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                t.sums << f.trimmed();
        } else if (key == QLatin1String("total")) {
            t.totalCaption = value;
        } else if (key == QLatin1String("footer")) {
            t.footers << value;
        } else if (key == QLatin1String("form")) {
            t.form << FormLine{p.value(0), p.value(1, p.value(0))};
        } else {
            bad(n + 1, QStringLiteral("neznámý klíč \"%1\".").arg(key));
        }
    }
    return t;
}

QString renderReportHtml(const ReportTemplate &t, const ReportData &data, const QStringList &parameters)
{
    QString out = QStringLiteral("<html><body style=\"font-family: 'DejaVu Sans'; font-size: 9pt\">");
    for (int i = 0; i < t.titles.size(); ++i) {
        const QString title = withParameters(t.titles[i], parameters).toHtmlEscaped();
        out += i == 0 ? QStringLiteral("<h2>%1</h2>").arg(title) : QStringLiteral("<p><b>%1</b></p>").arg(title);
    }
    if (!t.form.isEmpty()) {
        for (const QStringList &row : data.rows) {
            out += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\" style=\"margin-bottom: 12px\">");
            for (const auto &f : t.form) {
                const int i = fieldIndex(data, f.field);
                out += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                           .arg(f.caption.toHtmlEscaped(), i < 0 ? QString() : row.value(i).toHtmlEscaped());
            }
            out += QStringLiteral("</table><hr/>");
        }
    } else {
        QList<int> index;
        int totalWidth = 0;
        for (const auto &c : t.columns) {
            index << fieldIndex(data, c.field);
            totalWidth += c.width;
        }
        const int groupIndex = t.groupField.isEmpty() ? -1 : fieldIndex(data, t.groupField);
        const bool sumsWanted = !t.sums.isEmpty();
        auto isSum = [&](const ReportTemplate::Column &c) {
            return std::any_of(t.sums.begin(), t.sums.end(), [&](const QString &s) { return s.compare(c.field, Qt::CaseInsensitive) == 0; });
        };
        QList<Money> groupSum(t.columns.size()), total(t.columns.size());
        auto sumRow = [&](const QString &caption, QList<Money> &sums) {
            out += QStringLiteral("<tr>");
            for (int k = 0; k < t.columns.size(); ++k) {
                QString cell;
                if (k == 0)
                    cell = QStringLiteral("<b>%1</b>").arg(caption.toHtmlEscaped());
                else if (isSum(t.columns[k]))
                    cell = QStringLiteral("<b>%1</b>").arg(formatted(sums[k].toSql(), t.columns[k].format).toHtmlEscaped());
                out += QStringLiteral("<td%1>%2</td>").arg(alignAttr(t.columns[k].align), cell);
                sums[k] = Money();
            }
            out += QStringLiteral("</tr>");
        };
        out += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
        for (const auto &c : t.columns) {
            out += QStringLiteral("<th width=\"%1%\"%2>%3</th>")
                       .arg(totalWidth ? c.width * 100 / totalWidth : 0)
                       .arg(c.format == ReportTemplate::Format::Mono && c.align == ReportTemplate::Align::Left
                                ? QStringLiteral(" align=\"left\"")   // over the first character of the values
                                : alignAttr(c.align),
                            cellHtml(withParameters(c.heading, parameters), c.format));
        }
        out += QStringLiteral("</tr>");
        QString currentGroup;
        bool first = true;
        for (const QStringList &row : data.rows) {
            const QString group = groupIndex < 0 ? QString() : row.value(groupIndex);
            if (groupIndex >= 0 && (first || group != currentGroup)) {
                if (!first && sumsWanted)
                    sumRow(QStringLiteral("Součet"), groupSum);
                const QString heading = groupHeading(t.groupHeading, data, row);
                out += QStringLiteral("<tr><td colspan=\"%1\"><b>%2</b></td></tr>").arg(t.columns.size()).arg(heading.toHtmlEscaped());
                currentGroup = group;
            }
            first = false;
            out += QStringLiteral("<tr>");
            for (int k = 0; k < t.columns.size(); ++k) {
                const QString value = index[k] < 0 ? QString() : row.value(index[k]);
                if (isSum(t.columns[k])) {
                    const Money m = Money::parse(value).value_or(Money());
                    groupSum[k] += m;
                    total[k] += m;
                }
                out += QStringLiteral("<td%1>%2</td>")
                           .arg(alignAttr(t.columns[k].align), cellHtml(formatted(value, t.columns[k].format), t.columns[k].format));
            }
            out += QStringLiteral("</tr>");
        }
        if (sumsWanted) {
            if (groupIndex >= 0 && !first)
                sumRow(QStringLiteral("Součet"), groupSum);
            sumRow(t.totalCaption, total);
        }
        out += QStringLiteral("</table>");
    }
    for (const QString &f : t.footers)
        out += QStringLiteral("<p>%1</p>").arg(withParameters(f, parameters).toHtmlEscaped());
    out += QStringLiteral("</body></html>");
    return out;
}

std::optional<QString> reportTemplateText(const QString &name, const QString &programFolderPath)
{
    for (const QString &path : {programFolderPath, QStringLiteral(":/reports/") + QFileInfo(name).fileName().toLower()}) {
        QFile f(path);
        if (!path.isEmpty() && f.open(QIODevice::ReadOnly))
            return QString::fromUtf8(f.readAll());
    }
    return std::nullopt;
}

}  // namespace platform
