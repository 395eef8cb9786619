#pragma once

#include "platform/base/reportdata.h"

#include <QDate>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace platform {

struct PrintLayout;
struct ReportTemplateChoice;   // reporttemplate.h

enum class ReportMode { Preview, Edit };

// What one Preview or Edit received.
struct ReportRecord {
    QString templateName;
    QStringList parameters;
    ReportData data;
    bool currentRowOnly = false;
    ReportMode mode = ReportMode::Preview;
};

// The report component: a template name (a ".pts" file in the program folder),
// positional text parameters and the rows to print. Preview renders them in a
// print preview titled with the print's title; Edit opens the designer (reportdesigner.h).
class TSestava {
public:
    void setTemplateName(const QString &name) { m_templateName = name; }
    const QString &templateName() const { return m_templateName; }
    // The template's local path in the program folder.
    QString templatePath() const;

    void setData(ReportData data) { m_data = std::move(data); }
    const ReportData &data() const { return m_data; }

    QStringList Parametry;
    // Print only the current row; the data then holds that one row.
    bool TiskJedenZaznam = false;

    // A form with no rows has nothing to print: the clerk is told "Není co tisknout" and no
    // preview opens. A table is laid out again for the paper chosen in the preview.
    void Preview(QWidget *parent = nullptr);
    void Edit(QWidget *parent = nullptr);
    // The print sequence's last step: the designer when the program runs with "/ES", else
    // the preview.
    void tiskni(QWidget *parent = nullptr);

    // The template this print goes by: the school's own copy in the program folder when it reads
    // and fits its paper, else the one that comes with the program (the warning names the copy's
    // lines). Read and parsed once, then handed to everything the print asks of it, so all of
    // them go by the same template.
    ReportTemplateChoice chooseTemplate() const;
    // The designer's text as the template of this print.
    ReportTemplateChoice templateFromText(const QString &text) const;

    // The print laid out by the template chosen (see reporttemplate.h); without a usable template
    // the rows are printed as they are, under the reason. printed: the date on every page; paper
    // replaces the template's paper for a table. Fields that hold a password are never printed.
    // A print whose numbers do not fit their boxes, or whose titles fill the page, has no pages
    // but its refusal, which Preview shows.
    // Reads no file and nothing shared: it may run on a thread of its own over a copy.
    PrintLayout layout(const ReportTemplateChoice &choice, const QDate &printed,
                       const std::optional<QPageLayout> &paper = std::nullopt) const;
    // The print by the template chosen, dated today.
    PrintLayout layout() const;
    bool landscape() const;
    // The print written as a PDF file (false on failure, and when there is nothing to print).
    bool renderPdf(const QString &path) const;
    // A pre-printed form without a row: no page to print.
    bool nothingToPrint(const ReportTemplateChoice &choice) const;
    // The print's own title (its template's first title line), else the template's name.
    QString title(const ReportTemplateChoice &choice) const;

private:
    QString m_templateName;
    ReportData m_data;
};

// Records every Preview and Edit while it lives (tests); with recordOnly no
// window opens.
class ReportLog {
public:
    explicit ReportLog(bool recordOnly = true);
    ~ReportLog();
    ReportLog(const ReportLog &) = delete;
    ReportLog &operator=(const ReportLog &) = delete;

    const QList<ReportRecord> &entries() const { return m_entries; }
    bool recordOnly() const { return m_recordOnly; }
    void add(ReportRecord record) { m_entries.append(std::move(record)); }

private:
    bool m_recordOnly;
    QList<ReportRecord> m_entries;
    ReportLog *m_previous;
};

// Template-design mode: the first command-line argument, in upper case, is
// "/ES". Without arguments given, the program's own are read.
bool isDesignMode(const QStringList &arguments);
bool isDesignMode();

// While it lives the program runs as if started with "/ES" or without it (tests).
class DesignModeOverride {
public:
    explicit DesignModeOverride(bool designMode);
    ~DesignModeOverride();
    DesignModeOverride(const DesignModeOverride &) = delete;
    DesignModeOverride &operator=(const DesignModeOverride &) = delete;

private:
    std::optional<bool> m_previous;
};

}  // namespace platform
