#pragma once

#include "platform/base/casovac.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"

#include <QDialog>

class QLabel;
class QLayout;
class QPlainTextEdit;

namespace platform {

class LayoutWorker;
class PagesView;
class TSestava;

// "/ES": the template's text in an editor beside a preview of the print's rows that follows
// the edits once typing pauses (laid out on a thread of its own: the editor never waits for
// it, and a layout overtaken by further typing is dropped; only the pages in view are painted),
// with a short help of the template's lines; a template that
// cannot be read is named with every bad line and the preview keeps the last good page.
// "Uložit" writes the school's own copy into the program folder, which every print then takes,
// and refuses a text that does not read; the template that comes with the program never changes.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // The pause in typing after which the preview is laid out again.
    static constexpr int kPauseMs = 400;

    ReportDesigner(const TSestava &report, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    QLabel *problem() const { return m_problem; }
    PagesView *preview() const { return m_preview; }
    // What the preview shows.
    const PrintLayout &shown() const { return m_layout; }
    // Lays out the preview. While waits are instant (tests) a layout asked for is shown before
    // the wait that asked for it returns.
    LayoutWorker *layouts() const { return m_worker; }

    // Writes the editor's text as the school's template; false (the clerk told) when it does
    // not read or cannot be written.
    bool save();

private:
    QWidget *buildEditor(QWidget *parent);
    QWidget *buildPreview(QWidget *parent);
    QLayout *buildButtons();
    void check();
    // The template's problems (check), then why its print is refused (the last layout).
    void showProblems();
    // The lines that keep the text from being saved: those that do not read, and fields too
    // narrow for the figures of this print.
    QStringList refused(const QString &text) const;
    void relayout();
    void showLayout(const PrintLayout &layout);
    void showZoom();

    const TSestava &m_report;
    QPlainTextEdit *m_editor;
    QLabel *m_problem;
    QLabel *m_zoom;
    PagesView *m_preview;
    Casovac *m_pause;
    LayoutWorker *m_worker;
    std::optional<ReportTemplate> m_parsed;   // the editor's text when it reads
    QStringList m_notes;       // what check found
    QString m_printRefusal;    // why the last layout of the template was refused
    PrintLayout m_layout;
};

}  // namespace platform
