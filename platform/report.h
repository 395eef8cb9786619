#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// The rows a print receives: field names and, per row, the values as text.
struct ReportData {
    QStringList fieldNames;
    QList<QStringList> rows;
};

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
// print preview; Edit shows the designer's view of the template.
class TSestava {
public:
    void setTemplateName(const QString &name) { templateName_ = name; }
    const QString &templateName() const { return templateName_; }
    // The template's local path in the program folder.
    QString templatePath() const;

    void setData(ReportData data) { data_ = std::move(data); }
    const ReportData &data() const { return data_; }

    QStringList Parametry;
    // Print only the current row; the data then holds that one row.
    bool TiskJedenZaznam = false;

    void Preview(QWidget *parent = nullptr);
    void Edit(QWidget *parent = nullptr);
    // The print sequence's last step: the designer when the program runs with "/ES", else
    // the preview.
    void tiskni(QWidget *parent = nullptr);

    // The printed page as HTML, and written as a PDF file (false on failure). The template
    // (see reporttemplate.h) lays it out; without one the rows are printed as they are.
    QString html() const;
    bool landscape() const;
    bool renderPdf(const QString &path) const;

private:
    QString templateName_;
    ReportData data_;
};

// Records every Preview and Edit while it lives (tests); with recordOnly no
// window opens.
class ReportLog {
public:
    explicit ReportLog(bool recordOnly = true);
    ~ReportLog();
    ReportLog(const ReportLog &) = delete;
    ReportLog &operator=(const ReportLog &) = delete;

    const QList<ReportRecord> &entries() const { return entries_; }
    bool recordOnly() const { return recordOnly_; }
    void add(ReportRecord record) { entries_.append(std::move(record)); }

private:
    bool recordOnly_;
    QList<ReportRecord> entries_;
    ReportLog *previous_;
};

// Template-design mode: the first command-line argument, in upper case, is
// "/ES". Without arguments given, the program's own are read.
bool isDesignMode(const QStringList &arguments);
bool isDesignMode();

}  // namespace platform
