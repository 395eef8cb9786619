#pragma once

#include "platform/reportlayout.h"

#include <QDialog>
#include <QPrinter>

class QLabel;
class QPlainTextEdit;
class QPrintPreviewWidget;

namespace platform {

class TSestava;

// "/ES": the template's text in an editor beside a preview of the print's rows that follows
// every edit; a template that cannot be read is named with its line and the preview keeps the
// last good page. "Uložit" writes the school's own copy into the program folder, which every
// print then takes; the template that comes with the program never changes.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(const TSestava &report, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    QLabel *problem() const { return m_problem; }
    QPrintPreviewWidget *preview() const { return m_preview; }
    // What the preview shows.
    const PrintLayout &shown() const { return m_layout; }

    // Writes the editor's text as the school's template; false (the clerk told) on failure.
    bool save();

private:
    void refresh();

    const TSestava &m_report;
    QPlainTextEdit *m_editor;
    QLabel *m_problem;
    QPrintPreviewWidget *m_preview;
    QPrinter m_printer{QPrinter::HighResolution};
    PrintLayout m_layout;
};

}  // namespace platform
